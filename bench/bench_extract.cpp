// Times ExtractArticles on generated pages of growing size. The time per megabyte should stay
// about the same from row to row of one kind: cutting is linear in the page's length.
//
//   bench_extract [largest size in MB, default 20]

#include <support/extractarticles.h>

#include <bind/articles.h>
#include <model/cp932.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 MB = 1024 * 1024;

BbsTypeRecord PageType()
{
    BbsTypeRecord t;
    t.TypeName = u"bench"_s;
    t.ArticleDivision = { u"<hr>"_s, u"<hr>"_s, u"<hr>"_s };
    t.ArticleKeyWord = { u"<blockquote>"_s };
    t.BqCheck = u"1"_s;
    t.TimeKeyWord = u"<font size=-1>　投稿日："_s;
    t.TimePosition = 0;
    return t;
}

QString Header()
{
    return u"<html><head><title>ベンチマーク</title></head>\n<body>\n<form method=post>"
           "<input type=text name=\"name\"><hr>過去ログはこちら。</form>\n"_s;
}

QString Footer() { return u"<hr><p>\n<h4 align=right><hr size=5>script</h4>\n</body></html>\n"_s; }

// An article; with quoteLength, a quoted reply holding division texts of its own; with
// plainLength, that much text without divisions behind the quotation, so that the quotation
// scan of the article is run again at every growth of the window.
QString Article(qint64 n, qsizetype quoteLength, qsizetype plainLength = 0)
{
    const int second = int(59 - n % 60);
    QString a = u"<hr><font size=+1 color=\"#ffffee\"><b>題名 %1</b></font>　投稿者：<b>なまえ</b></font>\n"
                "<font size=-1>　投稿日：12月20日(日)10時46分%2秒</font><p>\n<blockquote><pre>"_s.arg(n)
                    .arg(second, 2, 10, QChar(u'0'));
    if (quoteLength > 0) {
        a += u"&gt; 引用です。<blockquote>"_s;
        for (const qsizetype end = a.size() + quoteLength; a.size() < end;)
            a += u"以前の記事の本文。<hr>区切りも入っています。\r"_s;
        a += u"</blockquote>"_s;
    }
    for (const qsizetype end = a.size() + plainLength; a.size() < end;)
        a += u"引用の後に続く長い本文です。\r"_s;
    a += u"こんにちは。本文の %1 行目です。表示・能力・ソフト\rよろしくお願いします。</pre><p>\n\n"
         "</blockquote>\n"_s.arg(n % 7 + 1);
    return a;
}

// Articles until the page's CP932 form reaches the size.
QString ArticlePage(qint64 bytes, qsizetype quoteLength, qsizetype plainLength = 0)
{
    QString page = Header();
    qint64 size = Cp932::ByteLength(page);
    for (qint64 n = 0; size < bytes; ++n) {
        const QString a = Article(n, quoteLength, plainLength);
        size += Cp932::ByteLength(a);
        page += a;
    }
    return page + Footer();
}

// No division text anywhere: the whole page is one part, found by growing the window.
QString PlainPage(qint64 bytes)
{
    const QString line
        = u"区切りのないページです。<p>no division text here, <blockquote>none</blockquote>\n"_s;
    const qint64 lineBytes = Cp932::ByteLength(line);
    return line.repeated(qsizetype(std::max<qint64>(1, bytes / lineBytes)));
}

// One quotation opened at the top and never closed: the quotation scan grows the window to the
// end of the page, then reports the error.
QString UnclosedQuotePage(qint64 bytes)
{
    QString page = Header() + Article(0, 0) + u"<hr><blockquote>開いたままの引用<hr>"_s;
    const QString line = u"引用の中の行です。<hr>\n"_s;
    const qint64 lineBytes = Cp932::ByteLength(line);
    return page + line.repeated(qsizetype(std::max<qint64>(1, bytes / lineBytes)));
}

class NullProgress : public BindProgress
{
public:
    int last = 0;
    void setRange(int, int) override { }
    void setValue(int value) override { last = value; }
};

void Run(const char *kind, qint64 megabytes, const std::function<QString(qint64)> &makePage)
{
    const QString page = makePage(megabytes * MB);
    const qint64 bytes = Cp932::ByteLength(page);
    const BbsTypeRecord type = PageType();

    double best = 0;
    qsizetype articles = 0;
    ExtractOutcome outcome = ExtractOutcome::Done;
    const int runs = megabytes <= 5 ? 3 : 1;
    for (int r = 0; r < runs; ++r) {
        NullProgress progress;
        BindContext ctx;
        ctx.progress = &progress;
        BoardBindState state;
        QElapsedTimer timer;
        timer.start();
        outcome = ExtractArticles(ctx, state, page, type, u"1"_s, ArticleSource::InputPage, bytes, 0, 100);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = r == 0 ? ms : std::min(best, ms);
        articles = state.NewArticles.size();
    }
    static const char *const outcomes[] = { "done", "overflow", "error" };
    std::printf("%-34s %6.1f MB %10lld articles %-8s %9.1f ms %7.1f ms/MB\n", kind, double(bytes) / MB,
        static_cast<long long>(articles), outcomes[int(outcome)], best, best / (double(bytes) / MB));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 largest = args.size() > 1 ? std::max<qint64>(1, args.at(1).toLongLong()) : 20;

    QList<qint64> sizes;
    for (const qint64 s : { 1, 5, 20, 50, 100 }) {
        if (s <= largest)
            sizes.append(s);
    }
    for (const qint64 s : sizes)
        Run("ordinary articles", s, [](qint64 b) { return ArticlePage(b, 0); });
    for (const qint64 s : sizes)
        Run("articles quoting 4000 characters", s, [](qint64 b) { return ArticlePage(b, 4000); });
    for (const qint64 s : sizes)
        Run("short quotations, 5000 after them", s, [](qint64 b) { return ArticlePage(b, 50, 5000); });
    for (const qint64 s : sizes)
        Run("no division text", s, PlainPage);
    for (const qint64 s : sizes)
        Run("one quotation never closed", s, UnclosedQuotePage);
    return 0;
}
