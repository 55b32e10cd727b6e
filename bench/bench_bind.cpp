// Whole binds at scale, and the merge's duplicate removal and sort on lists with many equal keys.
//   bench_bind            runs every case and prints its time
// The pages are generated into a temporary directory; nothing outside it is touched.

#include <support/bindfixtures.h>

#include <bind/bindboard.h>
#include <bind/dedupsort.h>

#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/savefile.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Times the bind code on generated boards and prints one line per case. The two kinds of bind case
// each build a fresh Bench, whose temporary directory holds the input pages and the output file,
// change the board's settings or write files into it, and only then start the timed bind. The
// resulting log goes to Report, which reads success from it. The merge cases skip files altogether
// and time duplicate removal and sorting on a list built in memory.
const QString TypeName = u"AAA! BBS タイプ A"_s;

// Article number k (larger is newer): 61 seconds apart, so keys are unique.
QString Article(qint64 k)
{
    // Article 1 is dated 00:01:01 and article 2 00:02:02 on the first day; the largest number used
    // here, 200001, still falls in May 1999, so the two-digit year stays unambiguous.
    const QDateTime when = QDateTime(QDate(1999, 1, 1), QTime(0, 0)).addSecs(k * 61);
    return u"<hr><font size=+1><b>題名 %1</b></font>　投稿者：<b>名無し</b>\n"
           "<font size=-1>　投稿日：%2</font><p>\n"
           "<blockquote><pre>本文 %1 です。表示・能力・ソフトのテスト。\rもう一行。</pre></blockquote>\n"_s
               .arg(k)
               .arg(when.toString(u"yy/MM/dd(ddd)HH時mm分ss秒"_s));
}

QString Page(const QString &articles)
{
    return u"<html><head><title>ベンチ</title></head><body>\n<h1>ベンチ</h1>\n"_s + articles
        + u"<hr><p>footer</p></body></html>\n"_s;
}

struct Bench
{
    QTemporaryDir tmp;
    Stores stores;

    Bench()
    {
        // The board names its type by text only, so the default type list is loaded into the same
        // stores.
        ReadTypeListText(Cp932::Decode(DefaultTypeListFileBytes()), stores.bbsTypeList);
        stores.settings.LogHistory = 10;
        QDir(tmp.path()).mkdir(u"in"_s);
        QDir(tmp.path()).mkdir(u"out"_s);
        stores.bbsList.append(fixtures::Board(
            u"bench"_s, u"ベンチ"_s, TypeName, tmp.path() + u"/in"_s, tmp.path() + u"/out/log.htm"_s));
    }
    // The board appended by the constructor is reached at index 1, the number bind() also passes.
    BbsRecord &board() { return stores.bbsList.at(1); }
    void writePage(const QString &name, const QString &text)
    {
        // A failed write ends the process, so no case is timed on incomplete input.
        if (const IoStatus status = WriteFileAtomically(tmp.path() + u"/in/"_s + name, Cp932::Encode(text));
            !status)
            qFatal("%s", qPrintable(status.message));
    }
    double bind(QString *log = nullptr)
    {
        BindContext ctx;
        QElapsedTimer t;
        t.start();
        // Only this call is timed: the context exists before the clock starts, and the log is
        // copied after it is read.
        BindBoard(ctx, stores, 1, 1);
        const double s = t.nsecsElapsed() / 1e9;
        if (log)
            *log = ctx.ResultLog;
        return s;
    }
};

void Report(const char *what, double seconds, const QString &log)
{
    // Success is recognised by this exact log sentence, so a change to its wording would make good
    // binds print as failed.
    const bool ok = log.contains(u"出力ファイルを更新しました。"_s);
    std::printf("%-58s %8.3f s%s\n", what, seconds, ok ? "" : "  (bind FAILED)");
    if (!ok)
        std::printf("%s\n", log.toUtf8().constData());
    std::fflush(stdout);
}

void BindManyPages()
{
    Bench bench;
    for (int page = 0; page < 1000; ++page) {
        QString articles;
        // Numbers run newest first and pages do not overlap: page 3 holds 199 down to 150, giving
        // 50,000 different articles in all.
        for (int a = 49; a >= 0; --a)
            articles += Article(qint64(page) * 50 + a);
        bench.writePage(u"page%1.htm"_s.arg(page, 4, 10, QLatin1Char('0')), Page(articles));
    }
    QString log;
    const double s = bench.bind(&log);
    Report("bind 1,000 pages of 50 articles into an empty output file", s, log);
    std::printf(
        "%-58s %8.1f MB\n", "  output file", QFileInfo(bench.board().OutputFileName).size() / 1048576.0);
}

void RebindLargeOutput(qint16 serialArticles, qint16 outputArticles, const char *what)
{
    Bench bench;
    bench.board().MakeSerial = u"1"_s;
    bench.board().SerialArticleSize = serialArticles;
    bench.board().OutputArticleSize = outputArticles;
    // Reserved at once: grown from a small block, the 20 MB would land in whichever arena a pool
    // thread last freed that block in, and the peak would count the benchmark's own data twice.
    QString articles;
    articles.reserve(20 * 1024 * 1024);
    qint64 k = 200000;
    // Size is counted in encoded bytes, as in the file, not in characters; the loop stops with the
    // first article that reaches 20 MB.
    for (qint64 bytes = 0; bytes < 20 * 1024 * 1024;) {
        const QString article = Article(k--);
        bytes += Cp932::ByteLength(article);
        articles += article;
    }
    if (const IoStatus status
        = WriteFileAtomically(bench.board().OutputFileName, Cp932::Encode(Page(articles)));
        !status)
        qFatal("%s", qPrintable(status.message));
    // Article 200001 is new, while 200000 repeats the first one in the output file, so the bind
    // meets both an addition and a duplicate.
    bench.writePage(u"new.htm"_s, Page(Article(200001) + Article(200000)));
    QString log;
    const double s = bench.bind(&log);
    Report(what, s, log);
    std::printf(
        "%-58s %8lld\n", "  serial files made", qlonglong(log.count(u"連番ファイルを新規に作成しました"_s)));
}

void MergeWithEqualKeys(int distinct, const char *what)
{
    // The fixed seed gives the same list on every run.
    QRandomGenerator rng(1);
    QList<ArticleRecord> list;
    for (int i = 0; i < 50000; ++i) {
        // With 5,000 keys about 10 of the 50,000 articles share each one, with 100 about 500; zero
        // puts them all under key 0.
        const int key = distinct > 0 ? int(rng.bounded(distinct)) : 0;
        list.append({ u"199901011200%1"_s.arg(key, 6, 10, QLatin1Char('0')),
            SharedText(u"<hr>本文 %1 "_s.arg(rng.bounded(1000000)) + QString(40, u'x')) });
    }
    // One copy of a fifth of them, as a re-saved page gives.
    for (int i = 0; i < 10000; ++i)
        list.append(list[rng.bounded(50000)]);
    QElapsedTimer t;
    t.start();
    RemoveDuplicateArticles(list);
    SortArticlesNewestFirst(list);
    std::printf("%-58s %8.3f s\n", what, t.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    BindManyPages();
    RebindLargeOutput(32767, 32767, "rebind a 20 MB output file, MakeSerial 1, large limits");
    RebindLargeOutput(2000, 1000, "rebind a 20 MB output file, MakeSerial 1, 2000/1000");
    MergeWithEqualKeys(5000, "dedupe+sort 60,000 articles, 5,000 distinct keys");
    MergeWithEqualKeys(100, "dedupe+sort 60,000 articles, 100 distinct keys");
    MergeWithEqualKeys(0, "dedupe+sort 60,000 articles, all keys equal");
    return 0;
}
