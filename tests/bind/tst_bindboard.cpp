#include "../support/bindhome.h"
#include "../support/extractarticles.h"

#include <bind/articles.h>
#include <bind/bindboard.h>
#include <bind/bindlog.h>
#include <bind/dirlisting.h>
#include <bind/htmlhelpers.h>

#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/readfile.h>
#include <model/savefile.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <cstdio>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

const QString NotUpdated = u"　★出力ファイルは更新されませんでした。"_s;
const QString Aaa = u"AAA! BBS タイプ A"_s;

class RecordingProgress final : public BindProgress
{
public:
    void setRange(int minimum, int maximum) override { range = { minimum, maximum }; }
    void setValue(int value) override { values << value; }
    QPair<int, int> range;
    QList<int> values;
};

// Runs a step once every page has been read, before anything is written or deleted: the bar
// stands at 5 then.
class OnceAllPagesRead final : public BindProgress
{
public:
    explicit OnceAllPagesRead(std::function<void()> step)
        : m_step(std::move(step))
    {
    }
    void setRange(int, int) override { }
    void setValue(int value) override
    {
        if (value < 5 || !m_step)
            return;
        std::exchange(m_step, nullptr)();
    }

private:
    std::function<void()> m_step;
};

struct Home : BindHome
{
    void savePage(const QString &name, const QString &typeName, const QStringList &articles,
        const QString &title = u"T"_s)
    {
        WriteCp932(path(u"in/"_s + name), Page(type(typeName), title, articles));
    }
};

QString SuccessLines(const Home &home)
{
    return u"　　出力ファイルを更新しました。\r\n　　　　入力ディレクトリ："_s + home.path(u"in"_s)
        + u"\r\n　　　　出力ファイル名　："_s + home.path(u"out/log.htm"_s) + u"\r\n\r\n"_s;
}

QStringList Bodies(const QString &output)
{
    QStringList found;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = output.indexOf(u"<u>"_s, from);
        if (at < 0)
            return found;
        const qsizetype end = output.indexOf(u"</u>"_s, at);
        found << output.mid(at + 3, end - at - 3);
        from = end;
    }
}

// Articles from..to-1, newest first; article i, the larger the newer.
QStringList NumberedArticles(int from, int to)
{
    QStringList list;
    for (int i = to - 1; i >= from; --i)
        list << Article(Aaa, 1 + i / 60, i % 60, u"本文%1"_s.arg(i));
    return list;
}

// Articles 0 to 1199 in the output file (withOutputFile), 1200 to 1999 on 14 pages of the
// board that overlap, a page of another board, and a page whose cut fails.
void WriteManyPages(Home &home, const BbsRecord &b, bool withOutputFile)
{
    const BbsTypeRecord &type = home.type(Aaa);
    if (withOutputFile)
        WriteCp932(b.OutputFileName, Page(type, u"T"_s, NumberedArticles(0, 1200)) + u"\r\n"_s);
    for (int k = 0; k < 14; ++k)
        home.savePage(u"p%1.htm"_s.arg(k, 2, 10, QChar(u'0')), Aaa,
            NumberedArticles(1200 + 40 * k, 1260 + 40 * k + (k % 4) * 100));
    home.savePage(u"other.htm"_s, Aaa, NumberedArticles(1500, 1510), u"別の板"_s);
    // An extra "</blockquote>" leaves the quotation scan nowhere to go: this page's cut fails.
    WriteCp932(home.path(u"in/p07b.htm"_s),
        Page(type, u"T"_s,
            NumberedArticles(1300, 1340) << u"<u>y</u><font size=-1>　投稿日：99/01/01(金)12時00分00秒</font>"
                                            u"<blockquote>y</blockquote></blockquote>"_s));
}

// The plain loop: the output file, then the pages in the listing's order, last name first,
// read and cut one by one.
QString CutInThePlainLoop(const BbsRecord &b, const BbsTypeRecord &type, bool withOutputFile)
{
    BindContext plain;
    BoardBindState state;
    QString outputText = withOutputFile ? ReadFileText(b.OutputFileName).valueOr(QString()) : QString();
    QStringList texts;
    const QStringList names = ListLogFiles(b.InputDirName).valueOr(QStringList());
    for (qsizetype k = names.size() - 1; k >= 0; --k) {
        const QString text = ReadFileText(b.InputDirName + u'/' + names[k]).valueOr(QString());
        if (ReadPageTitle(text) == b.BbsTitle)
            texts << text;
    }
    const qint64 outWeight = Cp932::ByteLength(outputText);
    qint64 total = outWeight;
    for (const QString &text : std::as_const(texts))
        total += Cp932::ByteLength(text);
    const auto progressAt = [&](qint64 done) { return 5 + int(90 * done / total); };
    if (!outputText.isEmpty()) {
        outputText.chop(2); // the closing line end belongs to the footer
        ExtractArticles(plain, state, outputText, type, b.MakeSerial, ArticleSource::OutputFile, outWeight, 5,
            progressAt(outWeight));
    }
    qint64 done = outWeight;
    for (const QString &text : std::as_const(texts)) {
        const qint64 weight = Cp932::ByteLength(text);
        ExtractArticles(plain, state, text, type, b.MakeSerial, ArticleSource::InputPage, weight,
            progressAt(done), progressAt(done + weight));
        done += weight;
    }
    return plain.ResultLog;
}

} // namespace

class TestBindBoard : public QObject
{
    Q_OBJECT

private slots:
    void realPages_data();
    void realPages();
    void everyBuiltInType_data();
    void everyBuiltInType();
    void laterBoardsDateForms_data();
    void laterBoardsDateForms();
    void failures_data();
    void failures();
    void autoDelete();
    void pageThatCannotGoIsNamed();
    void pageSavedAgainIsKept_data();
    void pageSavedAgainIsKept();
    void failedWriteDeletesNoPage_data();
    void failedWriteDeletesNoPage();
    void createsOutputDirectory();
    void outputFileCutFailureWritesNothing();
    void pageCutFailureIsNotDeleted();
    void serialRollOver();
    void footerLineEndsPerFile_data();
    void footerLineEndsPerFile();
    void progressFollowsReading_data();
    void progressFollowsReading();
    void progressMovesWhileFilesAreWritten();
    void parallelBindMatchesPlainLoop_data();
    void parallelBindMatchesPlainLoop();
    void command();
    void logShownOnceStoredAndUnlocked();
    void lockedCommandTouchesNothing();
    void unwritableLogIsReported();
};

// Pages saved from two real boards: three posts, a reload, and a past-log page without a title.
void TestBindBoard::realPages_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("title");
    QTest::newRow("board-a") << u"board-a"_s << u"あやしいわーるど＠はるな"_s;
    QTest::newRow("board-b") << u"board-b"_s << u"あやしいわーるど＠はいほー"_s;
}

void TestBindBoard::realPages()
{
    QFETCH(QString, board);
    QFETCH(QString, title);
    Home home;
    const QDir pages(RealPage(board));
    for (const QString &name : pages.entryList(QDir::Files))
        QVERIFY(QFile::copy(pages.filePath(name), home.path(u"in/"_s + name)));
    const QString realTitle = *ReadPageTitle(ReadCp932(pages.filePath(u"after-post3.html"_s)));
    QCOMPARE(realTitle, title);
    home.addBoard(Aaa, title);

    bool ok = false;
    QCOMPARE(home.bind(&ok), u"板 :\r\n　★出力ファイルを新規に作成しました。\r\n"_s + SuccessLines(home));
    QVERIFY(ok);
    const QString out = home.output();
    QCOMPARE(out.count(u"<blockquote>"_s), 3);
    const qsizetype third = out.indexOf(u"三件目の投稿です。"_s);
    const qsizetype second = out.indexOf(u"よろしくお願いします。表示・能力・ソフト"_s);
    const qsizetype first = out.indexOf(u"テスト投稿です。"_s);
    QVERIFY(third > 0 && third < second && second < first);
    QVERIFY(out.startsWith(u"<html><head><title>"_s + title + u"</title>"_s));
    QVERIFY(out.endsWith(u"</body></html>\n\r\n"_s));
    // Characters whose second byte is a backslash come back byte for byte.
    QVERIFY(ReadBytes(home.path(u"out/log.htm"_s)).contains(Cp932::Encode(u"表示・能力・ソフト")));

    // Binding the same pages again changes nothing: no duplicates, no growing footer.
    const QByteArray before = ReadBytes(home.path(u"out/log.htm"_s));
    QCOMPARE(home.bind(&ok), u"板 :\r\n"_s + SuccessLines(home));
    QCOMPARE(ReadBytes(home.path(u"out/log.htm"_s)), before);
}

void TestBindBoard::everyBuiltInType_data()
{
    QTest::addColumn<QString>("type");
    for (const char *name : { "tcup", "MiniBBS v8", "AAA! BBS タイプ A", "わいどねっと" })
        QTest::newRow(name) << QString::fromUtf8(name);
}

// A first bind, then a re-bind that adds a page overlapping the output file.
void TestBindBoard::everyBuiltInType()
{
    QFETCH(QString, type);
    Home home;
    home.addBoard(type);
    home.savePage(u"p1.htm"_s, type,
        { Article(type, 3, 30, u"c"_s), Article(type, 2, 20, u"b"_s), Article(type, 1, 10, u"a"_s) });
    bool ok = false;
    const QString log = home.bind(&ok);
    QVERIFY2(ok, qPrintable(log));
    QCOMPARE(Bodies(home.output()), (QStringList { u"c"_s, u"b"_s, u"a"_s }));

    QFile::remove(home.path(u"in/p1.htm"_s));
    home.savePage(u"p2.htm"_s, type,
        { Article(type, 5, 50, u"e"_s), Article(type, 4, 40, u"d"_s), Article(type, 3, 30, u"c"_s) });
    QCOMPARE(home.bind(&ok), u"板 :\r\n"_s + SuccessLines(home));
    QVERIFY(ok);
    const QString out = home.output();
    QCOMPARE(Bodies(out), (QStringList { u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s }));
    // The first article opens with the division above the first article, once.
    const BbsTypeRecord &t = home.type(type);
    QVERIFY(out.indexOf(t.ArticleDivision[0]) < out.indexOf(u"<u>e</u>"_s));
    QCOMPARE(out.count(u"footer"_s), 1);
    QVERIFY(out.endsWith(u"</body></html>\n\r\n"_s));
}

void TestBindBoard::laterBoardsDateForms_data()
{
    // How the saved dates ("2004-11-01 19:30:00") are rewritten before the bind.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::newRow("as saved") << QString() << QString();
    QTest::newRow("no seconds") << u"(\\d\\d:\\d\\d):\\d\\d<"_s << u"\\1<"_s;
    QTest::newRow("T and zone") << u"(\\d) (\\d\\d:\\d\\d:\\d\\d)<"_s << u"\\1T\\2+09:00<"_s;
    QTest::newRow("dotted") << u"(\\d{4})-(\\d\\d)-(\\d\\d)"_s << u"\\1.\\2.\\3"_s;
}

// Two overlapping saves of a board that prints its dates as later boards do bind into every post
// once, newest first; a second bind changes nothing.
void TestBindBoard::laterBoardsDateForms()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    Home home;
    BbsTypeRecord type;
    type.TypeName = u"夜更かし"_s;
    type.ArticleDivision = { u"<div class=\"res\">"_s, u"<div class=\"res\">"_s, u"<div class=\"foot\">"_s };
    type.ArticleKeyWord = { u"<span class=\"name\">"_s };
    type.BqCheck = u"0"_s;
    type.TimeKeyWord = u"<span class=\"date\">"_s;
    home.stores.bbsTypeList.append(type);
    const QString title = u"夜更かし掲示板"_s;
    home.addBoard(type.TypeName, title);
    const QDir pages(QString::fromUtf8(VARNOKE_TESTDATA "/data/dashed-dates"));
    for (const QString &name : pages.entryList({ u"*.html"_s }, QDir::Files)) {
        QString text = ReadCp932(pages.filePath(name));
        QVERIFY(text.contains(u"2004-11-0"_s));
        if (!pattern.isEmpty())
            text.replace(QRegularExpression(pattern), replacement);
        WriteCp932(home.path(u"in/"_s + name), text);
    }
    QCOMPARE(pages.entryList({ u"*.html"_s }, QDir::Files).size(), 2);

    bool ok = false;
    QCOMPARE(home.bind(&ok), u"板 :\r\n　★出力ファイルを新規に作成しました。\r\n"_s + SuccessLines(home));
    QVERIFY(ok);
    const QString out = home.output();
    qsizetype last = 0;
    for (int n = 5; n >= 1; --n) {
        const QString body = u"本文%1"_s.arg(n);
        QCOMPARE(out.count(body), 1);
        QVERIFY2(out.indexOf(body) > last, qPrintable(body));
        last = out.indexOf(body);
    }
    QCOMPARE(out.count(u"<div class=\"foot\">"_s), 1);
    QVERIFY(out.indexOf(u"<div class=\"foot\">"_s) > last);

    const QByteArray before = ReadBytes(home.path(u"out/log.htm"_s));
    QCOMPARE(home.bind(&ok), u"板 :\r\n"_s + SuccessLines(home));
    QCOMPARE(ReadBytes(home.path(u"out/log.htm"_s)), before);
}

void TestBindBoard::failures_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("type name matches no type exactly")
        << u"noType"_s
        << QStringList { u"　★BBS のタイプが選択されていません。"_s,
               u"　★「BBS の設定ウィンドウで、BBS のタイプを選択してください。"_s };
    QTest::newRow("title differs from the output file's")
        << u"otherTitle"_s
        << QStringList { u"　★出力ファイルのタイトルが、設定された BBS タイトルと異なります。"_s,
               u"　★[ BBS の設定 ] 画面で出力ファイル名を正しく設定し直すか、"_s,
               u"　★新規に出力ファイル名を指定してください。"_s };
    QTest::newRow("title differs from the output file's only in letter case")
        << u"titleCase"_s
        << QStringList { u"　★出力ファイルのタイトルが、設定された BBS タイトルと異なります。"_s,
               u"　★[ BBS の設定 ] 画面で出力ファイル名を正しく設定し直すか、"_s,
               u"　★新規に出力ファイル名を指定してください。"_s };
    QTest::newRow("input directory missing")
        << u"noInputDir"_s
        << QStringList { u"　★出力ファイルを新規に作成しました。"_s,
               u"　★入力元ディレクトリが存在しません。[ BBS の設定 ] 画面で正しく設定してください。"_s };
    QTest::newRow("no listed file in the input directory")
        << u"noListedFile"_s
        << QStringList { u"　★出力ファイルを新規に作成しました。"_s,
               u"　★入力元ディレクトリ内に、ファイルが存在しませんでした。"_s };
    QTest::newRow("no page with the board's title")
        << u"noPageWithTitle"_s
        << QStringList { u"　★出力ファイルを新規に作成しました。"_s,
               u"　★入力元ディレクトリ内に、指定されたタイトルの"_s,
               u"　★HTML ログファイルが見つかりませんでした。"_s };
    QTest::newRow("output file without articles")
        << u"outputWithoutArticles"_s
        << QStringList { u"　★出力ファイルからの記事の読み込みに失敗しました。"_s,
               u"　★[ BBS の設定 ] 画面で BBS のタイプを正しく選択してください。"_s,
               u"　★あるいは [ BBS タイプの設定 ] 画面での設定を、再確認してください。"_s };
    QTest::newRow("pages without articles") << u"noNewArticles"_s
                                            << QStringList { u"　★出力ファイルを新規に作成しました。"_s,
                                                   u"　★新規の記事が一件も見つかりませんでした。"_s };
    QTest::newRow("post date unreadable")
        << u"unreadableDate"_s
        << QStringList { u"　★出力ファイルを新規に作成しました。"_s,
               u"　★投稿日時の読み取りに失敗しました。"_s,
               u"　★「BBS の設定」ウィンドウで BBS タイプを正しく選択するか、"_s,
               u"　★「BBS タイプの設定」ウィンドウで、投稿日時の識別に関する設定を"_s,
               u"　★再確認してください。"_s };
    QTest::newRow("title without its end tag")
        << u"unexpected"_s
        << QStringList {
               u"　★出力ファイルを新規に作成しました。"_s, u"　★結合操作中に予期せぬエラーが発生しました。"_s,
               u"　　　　詳細　　　　　　：<home>/in/q.htm の <title> に終わりのタグ </title> がありません。"_s
           };
    QTest::newRow("output file's title without its end tag")
        << u"unexpectedOutput"_s
        << QStringList {
               u"　★結合操作中に予期せぬエラーが発生しました。"_s,
               u"　　　　詳細　　　　　　：<home>/out/log.htm の <title> に終わりのタグ </title> がありません。"_s
           };
    QTest::newRow("output directory cannot be made")
        << u"nodir"_s
        << QStringList { u"　★結合操作中に予期せぬエラーが発生しました。"_s,
               u"　　　　詳細　　　　　　：ディレクトリ <home>/a/b を作成できませんでした。"_s };
    QTest::newRow("output file name empty")
        << u"emptyOutput"_s
        << QStringList { u"　★出力ファイル名が設定されていません。"_s,
               u"　★[ BBS の設定 ] 画面で、出力ファイル名をフルパスで指定してください。"_s };
    QTest::newRow("output file name without a directory")
        << u"bareOutput"_s
        << QStringList { u"　★結合操作中に予期せぬエラーが発生しました。"_s,
               u"　　　　詳細　　　　　　：出力ファイル log-bare.htm のディレクトリを作成できませんでした"
               u"（パスにディレクトリ名がありません）。"_s };
}

void TestBindBoard::failures()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, lines);
    Home home;
    BbsRecord &b = home.addBoard(Aaa);
    home.savePage(u"p.htm"_s, Aaa, { Article(Aaa, 1, 10, u"a"_s) });
    QByteArray outputBefore;
    if (scenario == u"noType") {
        b.BbsType = u"aaa! bbs タイプ a"_s; // names compare exactly
    } else if (scenario == u"otherTitle") {
        WriteCp932(b.OutputFileName, Page(home.type(Aaa), u"other"_s, { Article(Aaa, 1, 10, u"a"_s) }));
    } else if (scenario == u"titleCase") {
        WriteCp932(b.OutputFileName, Page(home.type(Aaa), u"t"_s, { Article(Aaa, 1, 10, u"a"_s) }));
    } else if (scenario == u"noInputDir") {
        b.InputDirName = home.path(u"missing"_s);
    } else if (scenario == u"noListedFile") {
        QFile::rename(home.path(u"in/p.htm"_s), home.path(u"in/p.txt"_s));
    } else if (scenario == u"noPageWithTitle") {
        home.savePage(u"p.htm"_s, Aaa, { Article(Aaa, 1, 10, u"a"_s) }, u"t"_s); // case differs
    } else if (scenario == u"outputWithoutArticles") {
        WriteCp932(b.OutputFileName, u"<html><title>T</title>no articles here</html>"_s);
    } else if (scenario == u"noNewArticles") {
        WriteCp932(home.path(u"in/p.htm"_s), u"<html><title>T</title><hr>no keyword<hr></html>"_s);
    } else if (scenario == u"unreadableDate") {
        WriteCp932(home.path(u"in/p.htm"_s),
            Page(home.type(Aaa), u"T"_s, { u"<b>x</b><blockquote>no date</blockquote>"_s }));
    } else if (scenario == u"unexpected") {
        WriteCp932(home.path(u"in/q.htm"_s), u"<html><title>T"_s);
    } else if (scenario == u"unexpectedOutput") {
        WriteCp932(b.OutputFileName, u"<html><title>板"_s);
    } else if (scenario == u"nodir") {
        b.OutputFileName = home.path(u"a/b/log.htm"_s); // only one level is made
    } else if (scenario == u"emptyOutput") {
        b.OutputFileName.clear();
    } else if (scenario == u"bareOutput") {
        b.OutputFileName = u"log-bare.htm"_s; // typed into bbs.lst by hand
    }
    outputBefore = ReadBytes(b.OutputFileName);

    bool ok = true;
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    lines.replaceInStrings(u"<home>"_s, home.tmp.path());
    QCOMPARE(
        log, u"板 :\r\n"_s + (lines + QStringList { NotUpdated, QString() }).join(u"\r\n"_s) + u"\r\n"_s);
    QCOMPARE(ReadBytes(b.OutputFileName), outputBefore);
    QVERIFY(QFileInfo::exists(home.path(u"in/p.htm"_s)) || scenario == u"noListedFile");
}

// Only the used pages go, and only after the output file was written; the output file lying in
// the input directory is neither read as a page nor deleted, however its path is spelt.
void TestBindBoard::autoDelete()
{
    Home home;
    home.stores.settings.AutoDelete = 1;
    BbsRecord &b = home.addBoard(Aaa);
    b.OutputFileName = home.path(u"in//log.htm"_s);
    home.savePage(u"p1.htm"_s, Aaa, { Article(Aaa, 2, 20, u"b"_s) });
    home.savePage(u"p2.htm"_s, Aaa, { Article(Aaa, 1, 10, u"a"_s) });
    home.savePage(u"other.htm"_s, Aaa, { Article(Aaa, 1, 10, u"z"_s) }, u"Other"_s);

    bool ok = false;
    home.bind(&ok);
    QVERIFY(ok);
    QVERIFY(!QFileInfo::exists(home.path(u"in/p1.htm"_s)));
    QVERIFY(!QFileInfo::exists(home.path(u"in/p2.htm"_s)));
    QVERIFY(QFileInfo::exists(home.path(u"in/other.htm"_s)));
    QCOMPARE(Bodies(ReadCp932(home.path(u"in/log.htm"_s))), (QStringList { u"b"_s, u"a"_s }));

    // The output file alone in the directory: it is not an input, so no page is found.
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    QVERIFY(log.contains(u"　★入力元ディレクトリ内に、指定されたタイトルの"_s));
    QVERIFY(QFileInfo::exists(home.path(u"in/log.htm"_s)));
}

// A used page that cannot be deleted would be read again by every bind without a word: the
// board's block names it and says why. Here it became a folder once it had been read, which no
// one, root included, can delete as a file.
void TestBindBoard::pageThatCannotGoIsNamed()
{
    Home home;
    home.stores.settings.AutoDelete = 1;
    home.addBoard(Aaa);
    home.savePage(u"p1.htm"_s, Aaa, { Article(Aaa, 2, 20, u"b"_s) });
    home.savePage(u"p2.htm"_s, Aaa, { Article(Aaa, 1, 10, u"a"_s) });
    const QString stays = home.path(u"in/p2.htm"_s);

    OnceAllPagesRead progress([&stays] {
        if (!QFile::remove(stays) || !QDir().mkdir(stays) || !WriteBytes(stays + u"/keep.txt"_s, "x"))
            qFatal("cannot replace the page");
    });
    BindContext ctx;
    ctx.progress = &progress;
    QVERIFY(BindBoard(ctx, home.stores, 1, 1));

    QCOMPARE(ctx.ResultLog,
        u"板 :\r\n　★出力ファイルを新規に作成しました。\r\n"_s + SuccessLines(home).chopped(2)
            + u"　★次の使用済み入力ファイルは、削除できませんでした。\r\n　　　　"_s + stays
            + u" を削除できませんでした（通常のファイルではありません：ディレクトリ）。\r\n\r\n"_s);
    QCOMPARE(Bodies(home.output()), (QStringList { u"b"_s, u"a"_s }));
    QVERIFY(!QFileInfo::exists(home.path(u"in/p1.htm"_s)));
    QCOMPARE(ReadBytes(stays + u"/keep.txt"_s), QByteArray("x"));
}

// A page saved again while the bind runs (a browser's auto-save, say) holds articles that were
// never read: it is kept and named, and the next bind takes them in. Each row leaves only one
// of the marks to tell the pages apart by.
void TestBindBoard::pageSavedAgainIsKept_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("renamed into place, same size and time") << u"rename"_s;
    QTest::newRow("rewritten in place, longer") << u"longer"_s;
    QTest::newRow("rewritten in place, same size, later") << u"later"_s;
}

void TestBindBoard::pageSavedAgainIsKept()
{
    QFETCH(QString, how);
    Home home;
    home.stores.settings.AutoDelete = 1;
    home.addBoard(Aaa);
    home.savePage(u"p1.htm"_s, Aaa, { Article(Aaa, 2, 20, u"b"_s) });
    home.savePage(u"p2.htm"_s, Aaa, { Article(Aaa, 1, 10, u"a"_s) });
    const QString page = home.path(u"in/p2.htm"_s);
    const QDateTime savedAt = QFileInfo(page).lastModified();
    // The page saved again: one article more, or one of the same length in place of the first.
    const QString again = Page(home.type(Aaa), u"T"_s,
        how == u"longer"_s ? QStringList { Article(Aaa, 3, 30, u"c"_s), Article(Aaa, 1, 10, u"a"_s) }
                           : QStringList { Article(Aaa, 3, 30, u"c"_s) });

    OnceAllPagesRead progress([&] {
        if (how == u"rename"_s) {
            // Its times to the nanosecond those of the page it replaces.
            const QString fresh = home.path(u"p2.htm.part"_s);
            WriteCp932(fresh, again);
#ifdef Q_OS_UNIX
            struct stat read;
            if (::stat(QFile::encodeName(page).constData(), &read) != 0)
                qFatal("cannot look at the page");
            const timespec times[2] = { read.st_atim, read.st_mtim };
            if (::utimensat(AT_FDCWD, QFile::encodeName(fresh).constData(), times, 0) != 0)
                qFatal("cannot date the page");
#else
            // Windows keeps the file's creation time apart, which tells the new file from the old.
            QFile dated(fresh);
            if (!dated.open(QIODevice::ReadWrite)
                || !dated.setFileTime(QFileInfo(page).lastModified(), QFileDevice::FileModificationTime))
                qFatal("cannot date the page");
            dated.close(); // Windows renames no open file
#endif
#ifdef Q_OS_WIN
            // Windows renames onto no existing file.
            if (!QFile::remove(page) || !QFile::rename(fresh, page))
                qFatal("cannot rename the page into place");
#else
            if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(page).constData()) != 0)
                qFatal("cannot rename the page into place");
#endif
            return;
        }
        QFile file(page);
        if (!file.open(QIODevice::ReadWrite) || file.write(Cp932::Encode(again)) != Cp932::ByteLength(again)
            || !file.flush() || !file.setFileTime(savedAt.addSecs(1), QFileDevice::FileModificationTime))
            qFatal("cannot save the page again");
    });
    if (how != u"longer"_s)
        QCOMPARE(qint64(Cp932::ByteLength(again)), QFileInfo(page).size());
    BindContext ctx;
    ctx.progress = &progress;
    QVERIFY(BindBoard(ctx, home.stores, 1, 1));

    QCOMPARE(ctx.ResultLog,
        u"板 :\r\n　★出力ファイルを新規に作成しました。\r\n"_s + SuccessLines(home).chopped(2)
            + u"　★次の使用済み入力ファイルは、読み込んだあとで保存し直されたため、削除しませんでした。\r\n"
              u"　　　　ファイル名　　　："_s
            + page + u"\r\n\r\n"_s);
    QCOMPARE(Bodies(home.output()), (QStringList { u"b"_s, u"a"_s }));
    QVERIFY(!QFileInfo::exists(home.path(u"in/p1.htm"_s)));
    QCOMPARE(ReadCp932(page), again);

    // The next bind takes its new article in, and the page goes.
    bool ok = false;
    home.bind(&ok);
    QVERIFY(ok);
    QCOMPARE(Bodies(home.output()), (QStringList { u"c"_s, u"b"_s, u"a"_s }));
    QVERIFY(!QFileInfo::exists(page));
}

// A page is deleted only once its articles are in a file: a write that fails, even after the
// output file itself was written, leaves every page where it was.
void TestBindBoard::failedWriteDeletesNoPage_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("outputUpdated");
    QTest::newRow("serial file name taken by a directory") << u"serial"_s << true;
    QTest::newRow("output file cannot be committed") << u"commit"_s << false;
}

void TestBindBoard::failedWriteDeletesNoPage()
{
    QFETCH(QString, scenario);
    QFETCH(bool, outputUpdated);
    Home home;
    home.stores.settings.AutoDelete = 1;
    BbsRecord &b = home.addBoard(Aaa);
    if (scenario == u"serial") {
        b.MakeSerial = u"1"_s;
        b.SerialArticleSize = 1;
        b.OutputArticleSize = 1;
        QVERIFY(QDir().mkpath(home.path(u"out/log_001.htm/keep"_s)));
    } else {
        b.OutputFileName = UncommittablePath(home.path(u"out"_s), u"log.htm"_s);
    }
    home.savePage(u"p1.htm"_s, Aaa, { Article(Aaa, 2, 20, u"b"_s) });
    home.savePage(u"p2.htm"_s, Aaa, { Article(Aaa, 1, 10, u"a"_s) });

    bool ok = true;
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    QCOMPARE(log.contains(u"　　出力ファイルを更新しました。"_s), outputUpdated);
    if (outputUpdated)
        QCOMPARE(Bodies(home.output()), (QStringList { u"b"_s, u"a"_s }));
    QVERIFY(QFileInfo::exists(home.path(u"in/p1.htm"_s)));
    QVERIFY(QFileInfo::exists(home.path(u"in/p2.htm"_s)));
}

// The output file's directory is made when it is missing (one level), and the log says so.
void TestBindBoard::createsOutputDirectory()
{
    Home home;
    BbsRecord &b = home.addBoard(Aaa);
    b.OutputFileName = home.path(u"new/log.htm"_s);
    home.savePage(u"p.htm"_s, Aaa, { Article(Aaa, 1, 10, u"a"_s) });

    bool ok = false;
    QCOMPARE(home.bind(&ok),
        u"板 :\r\n　★出力ファイル用に、ディレクトリを新規に作成しました。\r\n　      ディレクトリ名  ："_s
            + home.path(u"new"_s) + u"\r\n　★出力ファイルを新規に作成しました。\r\n"_s
            + u"　　出力ファイルを更新しました。\r\n　　　　入力ディレクトリ："_s + home.path(u"in"_s)
            + u"\r\n　　　　出力ファイル名　："_s + b.OutputFileName + u"\r\n\r\n"_s);
    QVERIFY(ok);
    QCOMPARE(Bodies(ReadCp932(b.OutputFileName)), QStringList { u"a"_s });
}

// When cutting the existing output file fails part-way, writing it would lose every article
// after that point: the board fails and the file stays as it was.
void TestBindBoard::outputFileCutFailureWritesNothing()
{
    Home home;
    home.stores.settings.AutoDelete = 1;
    BbsRecord &b = home.addBoard(Aaa);
    b.MakeSerial = u"1"_s;
    const QString broken = Page(home.type(Aaa), u"T"_s,
        { Article(Aaa, 2, 20, u"b"_s),
            u"<b>x</b></blockquote></blockquote><font size=-1>　投稿日：99/01/01(金)12時00分00秒</font><blockquote>"_s,
            Article(Aaa, 1, 10, u"a"_s) });
    WriteCp932(b.OutputFileName, broken);
    home.savePage(u"p.htm"_s, Aaa, { Article(Aaa, 3, 30, u"c"_s) });
    const QByteArray before = ReadBytes(b.OutputFileName);

    bool ok = true;
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    QVERIFY(log.contains(u"　★入力ファイルからの記事の切り出し中に、エラーが発生しています。"_s));
    QVERIFY(log.endsWith(NotUpdated + u"\r\n\r\n"_s));
    QCOMPARE(ReadBytes(b.OutputFileName), before);
    QVERIFY(QFileInfo::exists(home.path(u"in/p.htm"_s)));
}

// A page whose cutting stopped with an error keeps its uncut rest: it is not deleted.
void TestBindBoard::pageCutFailureIsNotDeleted()
{
    Home home;
    home.stores.settings.AutoDelete = 1;
    home.addBoard(Aaa);
    home.savePage(u"good.htm"_s, Aaa, { Article(Aaa, 2, 20, u"b"_s) });
    // An extra "</blockquote>" in the last article leaves the quotation scan nowhere to go.
    WriteCp932(home.path(u"in/bad.htm"_s),
        Page(home.type(Aaa), u"T"_s,
            { Article(Aaa, 1, 10, u"a"_s),
                u"<u>y</u><font size=-1>　投稿日：99/01/01(金)12時00分00秒</font>"
                u"<blockquote>y</blockquote></blockquote>"_s }));
    bool ok = false;
    const QString log = home.bind(&ok);
    QVERIFY2(ok, qPrintable(log));
    QVERIFY(log.contains(u"　★入力ファイルからの記事の切り出し中に、エラーが発生しています。"_s));
    QVERIFY(!QFileInfo::exists(home.path(u"in/good.htm"_s)));
    QVERIFY(QFileInfo::exists(home.path(u"in/bad.htm"_s)));
}

void TestBindBoard::serialRollOver()
{
    Home home;
    BbsRecord &b = home.addBoard(u"tcup"_s);
    b.MakeSerial = u"1"_s;
    b.SerialArticleSize = 2;
    b.OutputArticleSize = 2;
    QStringList articles;
    for (int day = 5; day >= 1; --day)
        articles << Article(u"tcup"_s, day, day, QString(QChar(u'a' + day - 1)));
    home.savePage(u"p.htm"_s, u"tcup"_s, articles);
    const QString log = home.bind();
    QVERIFY(log.contains(u"　★連番ファイルを新規に作成しました。\r\n　　　　連番ファイル名　："_s
        + home.path(u"out/log_001.htm"_s)));
    QCOMPARE(Bodies(ReadCp932(home.path(u"out/log_001.htm"_s))), (QStringList { u"b"_s, u"a"_s }));
    QCOMPARE(Bodies(home.output()), (QStringList { u"e"_s, u"d"_s, u"c"_s }));
}

// Each file written takes one trailing CR LF off the footer, and the next file sees it
// shortened: with three serial files and the output file, a page ending in k CR LFs gives files
// ending in k, k - 1, ... CR LFs, never fewer than the one the writer adds.
void TestBindBoard::footerLineEndsPerFile_data()
{
    QTest::addColumn<int>("lineEnds");
    QTest::newRow("one CR LF") << 1;
    QTest::newRow("two CR LFs") << 2;
    QTest::newRow("three CR LFs") << 3;
}

void TestBindBoard::footerLineEndsPerFile()
{
    QFETCH(int, lineEnds);
    Home home;
    BbsRecord &b = home.addBoard(Aaa);
    b.MakeSerial = u"1"_s;
    b.SerialArticleSize = 2;
    b.OutputArticleSize = 2;
    // The page's text with its last line end replaced by the given number of CR LFs.
    const auto endingIn = [&](const QStringList &articles, int count) -> QString {
        return Page(home.type(Aaa), u"T"_s, articles).chopped(1) + u"\r\n"_s.repeated(count);
    };
    WriteCp932(home.path(u"in/p.htm"_s), endingIn(NumberedArticles(0, 8), lineEnds));
    bool ok = false;
    const QString log = home.bind(&ok);
    QVERIFY2(ok, qPrintable(log));

    // Written oldest first: log_001.htm, log_002.htm, log_003.htm, then the output file.
    const QStringList files { u"out/log_001.htm"_s, u"out/log_002.htm"_s, u"out/log_003.htm"_s,
        u"out/log.htm"_s };
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray expected
            = Cp932::Encode(endingIn(NumberedArticles(2 * i, 2 * i + 2), qMax(lineEnds - i, 1)));
        QCOMPARE(ReadBytes(home.path(files[i])), expected);
    }
}

void TestBindBoard::progressFollowsReading_data()
{
    QTest::addColumn<bool>("withOutputFile");
    QTest::newRow("into a new output file") << false;
    QTest::newRow("against an output file") << true;
}

// Reading and cutting the pages is where a large board's time goes: the bar moves while they are
// read, page by page, rather than all at once after the last, then on to the board's end.
void TestBindBoard::progressFollowsReading()
{
    QFETCH(bool, withOutputFile);
    constexpr int Pages = 40;
    Home home;
    BbsRecord &b = home.addBoard(Aaa);
    if (withOutputFile)
        WriteCp932(b.OutputFileName, Page(home.type(Aaa), u"T"_s, NumberedArticles(0, 30)));
    for (int k = 0; k < Pages; ++k)
        home.savePage(u"p%1.htm"_s.arg(k, 2, 10, QChar(u'0')), Aaa, NumberedArticles(30 + 5 * k, 40 + 5 * k));

    // Each value with the page being read when it was set.
    class ReadingProgress final : public BindProgress
    {
    public:
        explicit ReadingProgress(const BindContext &ctx)
            : m_ctx(ctx)
        {
        }
        void setRange(int, int) override { }
        void setValue(int value) override
        {
            values << value;
            reading << m_ctx.CurrentReadPath;
        }
        QList<int> values;
        QStringList reading;

    private:
        const BindContext &m_ctx;
    };
    BindContext ctx;
    ReadingProgress progress(ctx);
    ctx.progress = &progress;
    QVERIFY2(BindBoard(ctx, home.stores, 1, 2), qPrintable(ctx.ResultLog)); // the second selected: base 100

    QVERIFY(std::is_sorted(progress.values.begin(), progress.values.end()));
    QCOMPARE(progress.values.first(), 101);
    QVERIFY(progress.values.contains(170)); // every page read and cut
    QCOMPARE(progress.values.last(), 200);
    QSet<QString> pagesWhileMoving;
    for (qsizetype i = 0; i < progress.values.size(); ++i) {
        if (progress.values[i] > 101 && progress.values[i] < 170 && progress.reading[i].contains(u"/in/"_s))
            pagesWhileMoving.insert(progress.reading[i]);
    }
    QVERIFY2(pagesWhileMoving.size() >= Pages / 2, qPrintable(QString::number(pagesWhileMoving.size())));
}

// Writing many serial files takes a while: the bar moves on from where cutting left it, file by
// file, to the board's end, and never back.
void TestBindBoard::progressMovesWhileFilesAreWritten()
{
    Home home;
    BbsRecord &b = home.addBoard(Aaa);
    b.MakeSerial = u"1"_s;
    b.SerialArticleSize = 1;
    b.OutputArticleSize = 1;
    QStringList articles;
    for (int i = 20; i >= 1; --i)
        articles << Article(Aaa, 1, i, u"a%1"_s.arg(i));
    home.savePage(u"p.htm"_s, Aaa, articles);
    BindContext ctx;
    RecordingProgress progress;
    ctx.progress = &progress;
    QVERIFY2(
        BindBoard(ctx, home.stores, 1, 3), qPrintable(ctx.ResultLog)); // the third one selected: base 200
    QCOMPARE(ctx.ResultLog.count(u"　★連番ファイルを新規に作成しました。"_s), 19);
    const qsizetype cut = progress.values.indexOf(280); // merged and sorted
    QVERIFY2(cut > 0, qPrintable(QString::number(progress.values.size())));
    const QList<int> writing = progress.values.sliced(cut);
    QVERIFY(std::is_sorted(writing.begin(), writing.end()));
    QCOMPARE(writing.last(), 300);
    for (const int value : { 284, 288, 292, 296 })
        QVERIFY2(writing.contains(value), qPrintable(QString::number(value)));
}

void TestBindBoard::parallelBindMatchesPlainLoop_data()
{
    QTest::addColumn<bool>("withOutputFile");
    QTest::newRow("pages read against an output file") << true;
    QTest::newRow("pages into a new output file") << false;
}

// Pages are read, decoded and cut on the thread pool. On one thread or many, the bind must give
// the result log, progress and output file of the plain loop that reads and cuts the pages one
// after another in the listing's order.
void TestBindBoard::parallelBindMatchesPlainLoop()
{
    QFETCH(bool, withOutputFile);
    Home home;
    BbsRecord &b = home.addBoard(Aaa);
    b.MakeSerial = u"1"_s; // every article read back, and limits that make no serial file
    b.SerialArticleSize = 32767;
    b.OutputArticleSize = 32767;
    WriteManyPages(home, b, withOutputFile);

    const QString plainLog = CutInThePlainLoop(b, home.type(Aaa), withOutputFile);
    QVERIFY(plainLog.contains(u"　★入力ファイルからの記事の切り出し中に、エラーが発生しています。"_s));

    const QByteArray outputBefore = withOutputFile ? ReadBytes(b.OutputFileName) : QByteArray();
    QByteArray firstOutput;
    QString firstLog;
    QList<int> firstProgress;
    for (const int threads : { 1, 8 }) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        if (withOutputFile)
            QVERIFY(WriteBytes(b.OutputFileName, outputBefore));
        else
            QFile::remove(b.OutputFileName);
        BindContext ctx;
        RecordingProgress progress;
        ctx.progress = &progress;
        const bool written = BindBoard(ctx, home.stores, 1, 1);
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
        QVERIFY2(written, qPrintable(ctx.ResultLog));
        // The pages are taken in the listing's order however many threads read them: the bar
        // moves the same way, forward only, to the board's end.
        QVERIFY(std::is_sorted(progress.values.begin(), progress.values.end()));
        QCOMPARE(progress.values.last(), 100);
        QVERIFY(ctx.ResultLog.contains(plainLog));
        if (threads == 1) {
            firstOutput = ReadBytes(b.OutputFileName);
            firstLog = ctx.ResultLog;
            firstProgress = progress.values;
        } else {
            QCOMPARE(ctx.ResultLog, firstLog);
            QCOMPARE(progress.values, firstProgress);
            QVERIFY(ReadBytes(b.OutputFileName) == firstOutput);
        }
    }
    // Every article once: the pages together hold articles 1200 to 1999.
    QCOMPARE(Bodies(Cp932::Decode(firstOutput)).size(), (withOutputFile ? 1200 : 0) + 800);
}

// The command binds the selected boards in list order, a failing board does not stop the next,
// and the log entry is stored.
void TestBindBoard::command()
{
    Home home;
    home.stores.settings.ShowBindLog = 0;
    home.addBoard(Aaa);
    home.stores.bbsList.append(home.stores.bbsList.at(1));
    home.stores.bbsList.at(2).RegisteredName = u"二"_s;
    home.stores.bbsList.at(1).BbsType = u"none"_s;
    home.savePage(u"p.htm"_s, Aaa, { Article(Aaa, 1, 10, u"a"_s) });
    QVERIFY(WriteFileAtomically(home.path(u"bindlog.txt"_s), QByteArray()));

    RecordingProgress progress;
    BindContext ctx;
    ctx.progress = &progress;
    const BindCommandResult result = RunBindCommand(ctx, home.stores, home.tmp.path(), { 2, 1 }, nullptr);
    QCOMPARE(result.lock, BindLockStatus::Held);
    QCOMPARE(result.failedBoards, 1);
    QVERIFY(result.log);
    QVERIFY(result.body.startsWith(u"板 :\r\n　★BBS のタイプが選択されていません。"_s));
    QVERIFY(result.body.contains(u"\r\n\r\n二 :\r\n"_s));
    QCOMPARE(progress.range, qMakePair(0, 200));
    QCOMPARE(progress.values.first(), 0);
    QCOMPARE(progress.values.last(), 200);
    QVERIFY(progress.values.contains(101));
    QVERIFY(progress.values.contains(170)); // the second board's pages read and cut
    const QString stored = ReadCp932(home.path(u"bindlog.txt"_s));
    QVERIFY(stored.startsWith(u"------------------------------\r\n"_s));
    QVERIFY(stored.endsWith(result.body + u"\r\n"_s));
}

// While the log is shown (a window the user may leave open), another bind can take the lock and
// the entry is on disk already.
void TestBindBoard::logShownOnceStoredAndUnlocked()
{
    Home home;
    home.stores.settings.ShowBindLog = 1;
    home.addBoard(Aaa);
    home.savePage(u"p.htm"_s, Aaa, { Article(Aaa, 1, 10, u"a"_s) });
    class Probe final : public ResultLogViewer
    {
    public:
        explicit Probe(const QString &dir)
            : m_dir(dir)
        {
        }
        void showResultLog(const QString &log) override
        {
            shown = log;
            lockFree = TakeBindLock(m_dir, 0).status == BindLockStatus::Held;
            stored = ReadCp932(m_dir + u"/bindlog.txt"_s);
        }
        QString shown;
        bool lockFree = false;
        QString stored;

    private:
        QString m_dir;
    } probe(home.tmp.path());
    BindContext ctx;
    const BindCommandResult result = RunBindCommand(ctx, home.stores, home.tmp.path(), { 1 }, &probe);
    QVERIFY(result.log);
    QCOMPARE(probe.shown, result.body);
    QVERIFY(probe.lockFree);
    QVERIFY(probe.stored.startsWith(u"------------------------------\r\n"_s));
    QVERIFY(probe.stored.endsWith(result.body + u"\r\n"_s));
}

void TestBindBoard::lockedCommandTouchesNothing()
{
    Home home;
    home.addBoard(Aaa);
    home.savePage(u"p.htm"_s, Aaa, { Article(Aaa, 1, 10, u"a"_s) });
    QLockFile other(home.path(QString::fromLatin1(BindLockFileName)));
    QVERIFY(other.tryLock());

    BindContext ctx;
    const BindCommandResult result = RunBindCommand(ctx, home.stores, home.tmp.path(), { 1 }, nullptr, 50);
    QCOMPARE(result.lock, BindLockStatus::Busy);
    QCOMPARE(result.lockMessage, QString::fromUtf8(BindLockedMessage));
    QVERIFY(!QFileInfo::exists(home.path(u"out/log.htm"_s)));
    QVERIFY(!QFileInfo::exists(home.path(u"bindlog.txt"_s)));
}

void TestBindBoard::unwritableLogIsReported()
{
    Home home;
    home.addBoard(Aaa);
    home.savePage(u"p.htm"_s, Aaa, { Article(Aaa, 1, 10, u"a"_s) });
    QVERIFY(QDir(home.tmp.path()).mkdir(u"bindlog.txt"_s)); // a directory where the log should be
    BindContext ctx;
    const BindCommandResult result = RunBindCommand(ctx, home.stores, home.tmp.path(), { 1 }, nullptr);
    QCOMPARE(result.failedBoards, 0);
    QVERIFY(!result.log);
    QVERIFY(!result.log.message.isEmpty());
}

QTEST_GUILESS_MAIN(TestBindBoard)
#include "tst_bindboard.moc"
