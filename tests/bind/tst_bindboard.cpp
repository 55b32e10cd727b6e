#include "../support/bindfixtures.h"

#include <bind/articles.h>
#include <bind/bindboard.h>
#include <bind/bindlog.h>
#include <bind/dirlisting.h>
#include <bind/texthelpers.h>

#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/readfile.h>
#include <model/savefile.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

using namespace fixtures;

namespace {

const QString NotUpdated = QStringLiteral("　★出力ファイルは更新されませんでした。");
const QString Aaa = QStringLiteral("AAA! BBS タイプ A");

class RecordingProgress final : public BindProgress
{
public:
    void setRange(int minimum, int maximum) override { range = {minimum, maximum}; }
    void setValue(int value) override { values << value; }
    QPair<int, int> range;
    QList<int> values;
};

// A program directory with an input directory "in" and an output file "out/log.htm".
struct Home
{
    QTemporaryDir tmp;
    Stores stores;

    Home()
    {
        stores.bbsTypeList = BuiltInTypes();
        stores.settings.LogHistory = 10;
        QDir(tmp.path()).mkdir(QStringLiteral("in"));
        QDir(tmp.path()).mkdir(QStringLiteral("out"));
    }
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }
    BbsRecord &addBoard(const QString &type, const QString &title = QStringLiteral("T"))
    {
        stores.bbsList.append(Board(QStringLiteral("板"), title, type, path(QStringLiteral("in")),
                                    path(QStringLiteral("out/log.htm"))));
        return stores.bbsList.last();
    }
    const BbsTypeRecord &type(const QString &name) const
    {
        return stores.bbsTypeList.at(*FindBbsType(stores.bbsTypeList, name));
    }
    void savePage(const QString &name, const QString &typeName, const QStringList &articles,
                  const QString &title = QStringLiteral("T"))
    {
        WriteCp932(path(u"in/"_qs + name), Page(type(typeName), title, articles));
    }
    QString bind(bool *ok = nullptr)
    {
        BindContext ctx;
        const bool written = BindBoard(ctx, stores, 1, 1);
        if (ok)
            *ok = written;
        return ctx.ResultLog;
    }
    QString output() const { return ReadCp932(path(QStringLiteral("out/log.htm"))); }
};

QString SuccessLines(const Home &home)
{
    return u"　　出力ファイルを更新しました。\r\n　　　　入力ディレクトリ："_qs + home.path(u"in"_qs)
        + u"\r\n　　　　出力ファイル名　："_qs + home.path(u"out/log.htm"_qs) + u"\r\n\r\n"_qs;
}

QStringList Bodies(const QString &output)
{
    QStringList found;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = output.indexOf(u"<u>"_qs, from);
        if (at < 0)
            return found;
        const qsizetype end = output.indexOf(u"</u>"_qs, at);
        found << output.mid(at + 3, end - at - 3);
        from = end;
    }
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
    void failures_data();
    void failures();
    void autoDelete();
    void failedWriteDeletesNoPage_data();
    void failedWriteDeletesNoPage();
    void createsOutputDirectory();
    void outputFileCutFailureWritesNothing();
    void pageCutFailureIsNotDeleted();
    void serialRollOver();
    void parallelBindMatchesPlainLoop_data();
    void parallelBindMatchesPlainLoop();
    void command();
    void lockedCommandTouchesNothing();
    void unwritableLogIsReported();
};

// Pages saved from two real boards: three posts, a reload, and a past-log page without a title.
void TestBindBoard::realPages_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("title");
    QTest::newRow("board-a") << u"board-a"_qs << u"あやしいわーるど＠はるな"_qs;
    QTest::newRow("board-b") << u"board-b"_qs << u"あやしいわーるど＠はいほー"_qs;
}

void TestBindBoard::realPages()
{
    QFETCH(QString, board);
    QFETCH(QString, title);
    Home home;
    const QDir pages(QStringLiteral(VARNOKE_REAL_PAGES "/") + board);
    for (const QString &name : pages.entryList(QDir::Files))
        QVERIFY(QFile::copy(pages.filePath(name), home.path(u"in/"_qs + name)));
    const QString realTitle = *ReadPageTitle(ReadCp932(pages.filePath(u"after-post3.html"_qs)));
    QCOMPARE(realTitle, title);
    home.addBoard(Aaa, title);

    bool ok = false;
    QCOMPARE(home.bind(&ok), u"板 :\r\n　★出力ファイルを新規に作成しました。\r\n"_qs + SuccessLines(home));
    QVERIFY(ok);
    const QString out = home.output();
    QCOMPARE(out.count(u"<blockquote>"_qs), 3);
    const qsizetype third = out.indexOf(u"三件目の投稿です。"_qs);
    const qsizetype second = out.indexOf(u"よろしくお願いします。表示・能力・ソフト"_qs);
    const qsizetype first = out.indexOf(u"テスト投稿です。"_qs);
    QVERIFY(third > 0 && third < second && second < first);
    QVERIFY(out.startsWith(u"<html><head><title>"_qs + title + u"</title>"_qs));
    QVERIFY(out.endsWith(u"</body></html>\n\r\n"_qs));
    // Characters whose second byte is a backslash come back byte for byte.
    QVERIFY(ReadBytes(home.path(u"out/log.htm"_qs)).contains(Cp932::encode(u"表示・能力・ソフト")));

    // Binding the same pages again changes nothing: no duplicates, no growing footer.
    const QByteArray before = ReadBytes(home.path(u"out/log.htm"_qs));
    QCOMPARE(home.bind(&ok), u"板 :\r\n"_qs + SuccessLines(home));
    QCOMPARE(ReadBytes(home.path(u"out/log.htm"_qs)), before);
}

void TestBindBoard::everyBuiltInType_data()
{
    QTest::addColumn<QString>("type");
    for (const char *name : {"tcup", "MiniBBS v8", "AAA! BBS タイプ A", "わいどねっと"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

// A first bind, then a re-bind that adds a page overlapping the output file.
void TestBindBoard::everyBuiltInType()
{
    QFETCH(QString, type);
    Home home;
    home.addBoard(type);
    home.savePage(u"p1.htm"_qs, type, {Article(type, 3, 30, u"c"_qs), Article(type, 2, 20, u"b"_qs),
                                        Article(type, 1, 10, u"a"_qs)});
    bool ok = false;
    const QString log = home.bind(&ok);
    QVERIFY2(ok, qPrintable(log));
    QCOMPARE(Bodies(home.output()), (QStringList{u"c"_qs, u"b"_qs, u"a"_qs}));

    QFile::remove(home.path(u"in/p1.htm"_qs));
    home.savePage(u"p2.htm"_qs, type, {Article(type, 5, 50, u"e"_qs), Article(type, 4, 40, u"d"_qs),
                                        Article(type, 3, 30, u"c"_qs)});
    QCOMPARE(home.bind(&ok), u"板 :\r\n"_qs + SuccessLines(home));
    QVERIFY(ok);
    const QString out = home.output();
    QCOMPARE(Bodies(out), (QStringList{u"e"_qs, u"d"_qs, u"c"_qs, u"b"_qs, u"a"_qs}));
    // The first article opens with the division above the first article, once.
    const BbsTypeRecord &t = home.type(type);
    QVERIFY(out.indexOf(t.ArticleDivision[0]) < out.indexOf(u"<u>e</u>"_qs));
    QCOMPARE(out.count(u"footer"_qs), 1);
    QVERIFY(out.endsWith(u"</body></html>\n\r\n"_qs));
}

void TestBindBoard::failures_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("type name matches no type exactly") << u"noType"_qs
        << QStringList{u"　★BBS のタイプが選択されていません。"_qs,
                       u"　★「BBS の設定ウィンドウで、BBS のタイプを選択してください。"_qs};
    QTest::newRow("title differs from the output file's") << u"otherTitle"_qs
        << QStringList{u"　★出力ファイルのタイトルが、設定された BBS タイトルと異なります。"_qs,
                       u"　★[ BBS の設定 ] 画面で出力ファイル名を正しく設定し直すか、"_qs,
                       u"　★新規に出力ファイル名を指定してください。"_qs};
    QTest::newRow("title differs from the output file's only in letter case") << u"titleCase"_qs
        << QStringList{u"　★出力ファイルのタイトルが、設定された BBS タイトルと異なります。"_qs,
                       u"　★[ BBS の設定 ] 画面で出力ファイル名を正しく設定し直すか、"_qs,
                       u"　★新規に出力ファイル名を指定してください。"_qs};
    QTest::newRow("input directory missing") << u"noInputDir"_qs
        << QStringList{u"　★出力ファイルを新規に作成しました。"_qs,
                       u"　★入力元ディレクトリが存在しません。[ BBS の設定 ] 画面で正しく設定してください。"_qs};
    QTest::newRow("no listed file in the input directory") << u"noListedFile"_qs
        << QStringList{u"　★出力ファイルを新規に作成しました。"_qs,
                       u"　★入力元ディレクトリ内に、ファイルが存在しませんでした。"_qs};
    QTest::newRow("no page with the board's title") << u"noPageWithTitle"_qs
        << QStringList{u"　★出力ファイルを新規に作成しました。"_qs,
                       u"　★入力元ディレクトリ内に、指定されたタイトルの"_qs,
                       u"　★HTML ログファイルが見つかりませんでした。"_qs};
    QTest::newRow("output file without articles") << u"outputWithoutArticles"_qs
        << QStringList{u"　★出力ファイルからの記事の読み込みに失敗しました。"_qs,
                       u"　★[ BBS の設定 ] 画面で BBS のタイプを正しく選択してください。"_qs,
                       u"　★あるいは [ BBS タイプの設定 ] 画面での設定を、再確認してください。"_qs};
    QTest::newRow("pages without articles") << u"noNewArticles"_qs
        << QStringList{u"　★出力ファイルを新規に作成しました。"_qs,
                       u"　★新規の記事が一件も見つかりませんでした。"_qs};
    QTest::newRow("post date unreadable") << u"unreadableDate"_qs
        << QStringList{u"　★出力ファイルを新規に作成しました。"_qs, u"　★投稿日時の読み取りに失敗しました。"_qs,
                       u"　★「BBS の設定」ウィンドウで BBS タイプを正しく選択するか、"_qs,
                       u"　★「BBS タイプの設定」ウィンドウで、投稿日時の識別に関する設定を"_qs,
                       u"　★再確認してください。"_qs};
    QTest::newRow("title without its end tag") << u"unexpected"_qs
        << QStringList{u"　★出力ファイルを新規に作成しました。"_qs,
                       u"　★結合操作中に予期せぬエラーが発生しました。"_qs};
    QTest::newRow("output directory cannot be made") << u"nodir"_qs
        << QStringList{u"　★結合操作中に予期せぬエラーが発生しました。"_qs};
}

void TestBindBoard::failures()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, lines);
    Home home;
    BbsRecord &b = home.addBoard(Aaa);
    home.savePage(u"p.htm"_qs, Aaa, {Article(Aaa, 1, 10, u"a"_qs)});
    QByteArray outputBefore;
    if (scenario == u"noType") {
        b.BbsType = u"aaa! bbs タイプ a"_qs; // names compare exactly
    } else if (scenario == u"otherTitle") {
        WriteCp932(b.OutputFileName, Page(home.type(Aaa), u"other"_qs, {Article(Aaa, 1, 10, u"a"_qs)}));
    } else if (scenario == u"titleCase") {
        WriteCp932(b.OutputFileName, Page(home.type(Aaa), u"t"_qs, {Article(Aaa, 1, 10, u"a"_qs)}));
    } else if (scenario == u"noInputDir") {
        b.InputDirName = home.path(u"missing"_qs);
    } else if (scenario == u"noListedFile") {
        QFile::rename(home.path(u"in/p.htm"_qs), home.path(u"in/p.txt"_qs));
    } else if (scenario == u"noPageWithTitle") {
        home.savePage(u"p.htm"_qs, Aaa, {Article(Aaa, 1, 10, u"a"_qs)}, u"t"_qs); // case differs
    } else if (scenario == u"outputWithoutArticles") {
        WriteCp932(b.OutputFileName, u"<html><title>T</title>no articles here</html>"_qs);
    } else if (scenario == u"noNewArticles") {
        WriteCp932(home.path(u"in/p.htm"_qs), u"<html><title>T</title><hr>no keyword<hr></html>"_qs);
    } else if (scenario == u"unreadableDate") {
        WriteCp932(home.path(u"in/p.htm"_qs),
                   Page(home.type(Aaa), u"T"_qs, {u"<b>x</b><blockquote>no date</blockquote>"_qs}));
    } else if (scenario == u"unexpected") {
        WriteCp932(home.path(u"in/q.htm"_qs), u"<html><title>T"_qs);
    } else if (scenario == u"nodir") {
        b.OutputFileName = home.path(u"a/b/log.htm"_qs); // only one level is made
    }
    outputBefore = ReadBytes(b.OutputFileName);

    bool ok = true;
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    QCOMPARE(log, u"板 :\r\n"_qs + (lines + QStringList{NotUpdated, QString()}).join(u"\r\n"_qs) + u"\r\n"_qs);
    QCOMPARE(ReadBytes(b.OutputFileName), outputBefore);
    QVERIFY(QFileInfo::exists(home.path(u"in/p.htm"_qs)) || scenario == u"noListedFile");
}

// Only the used pages go, and only after the output file was written; the output file lying in
// the input directory is neither read as a page nor deleted, however its path is spelt.
void TestBindBoard::autoDelete()
{
    Home home;
    home.stores.settings.AutoDelete = 1;
    BbsRecord &b = home.addBoard(Aaa);
    b.OutputFileName = home.path(u"in//log.htm"_qs);
    home.savePage(u"p1.htm"_qs, Aaa, {Article(Aaa, 2, 20, u"b"_qs)});
    home.savePage(u"p2.htm"_qs, Aaa, {Article(Aaa, 1, 10, u"a"_qs)});
    home.savePage(u"other.htm"_qs, Aaa, {Article(Aaa, 1, 10, u"z"_qs)}, u"Other"_qs);

    bool ok = false;
    home.bind(&ok);
    QVERIFY(ok);
    QVERIFY(!QFileInfo::exists(home.path(u"in/p1.htm"_qs)));
    QVERIFY(!QFileInfo::exists(home.path(u"in/p2.htm"_qs)));
    QVERIFY(QFileInfo::exists(home.path(u"in/other.htm"_qs)));
    QCOMPARE(Bodies(ReadCp932(home.path(u"in/log.htm"_qs))),
             (QStringList{u"b"_qs, u"a"_qs}));

    // The output file alone in the directory: it is not an input, so no page is found.
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    QVERIFY(log.contains(u"　★入力元ディレクトリ内に、指定されたタイトルの"_qs));
    QVERIFY(QFileInfo::exists(home.path(u"in/log.htm"_qs)));
}

// A page is deleted only once its articles are in a file: a write that fails, even after the
// output file itself was written, leaves every page where it was.
void TestBindBoard::failedWriteDeletesNoPage_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("outputUpdated");
    QTest::newRow("serial file name taken by a directory") << u"serial"_qs << true;
    QTest::newRow("output file cannot be committed") << u"commit"_qs << false;
}

void TestBindBoard::failedWriteDeletesNoPage()
{
    QFETCH(QString, scenario);
    QFETCH(bool, outputUpdated);
    Home home;
    home.stores.settings.AutoDelete = 1;
    BbsRecord &b = home.addBoard(Aaa);
    if (scenario == u"serial") {
        b.MakeSerial = u"1"_qs;
        b.SerialArticleSize = 1;
        b.OutputArticleSize = 1;
        QVERIFY(QDir().mkpath(home.path(u"out/log_001.htm/keep"_qs)));
    } else {
        b.OutputFileName = UncommittablePath(home.path(u"out"_qs), u"log.htm"_qs);
    }
    home.savePage(u"p1.htm"_qs, Aaa, {Article(Aaa, 2, 20, u"b"_qs)});
    home.savePage(u"p2.htm"_qs, Aaa, {Article(Aaa, 1, 10, u"a"_qs)});

    bool ok = true;
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    QCOMPARE(log.contains(u"　　出力ファイルを更新しました。"_qs), outputUpdated);
    if (outputUpdated)
        QCOMPARE(Bodies(home.output()), (QStringList{u"b"_qs, u"a"_qs}));
    QVERIFY(QFileInfo::exists(home.path(u"in/p1.htm"_qs)));
    QVERIFY(QFileInfo::exists(home.path(u"in/p2.htm"_qs)));
}

// The output file's directory is made when it is missing (one level), and the log says so.
void TestBindBoard::createsOutputDirectory()
{
    Home home;
    BbsRecord &b = home.addBoard(Aaa);
    b.OutputFileName = home.path(u"new/log.htm"_qs);
    home.savePage(u"p.htm"_qs, Aaa, {Article(Aaa, 1, 10, u"a"_qs)});

    bool ok = false;
    QCOMPARE(home.bind(&ok),
             u"板 :\r\n　★出力ファイル用に、ディレクトリを新規に作成しました。\r\n　      ディレクトリ名  ："_qs
                 + home.path(u"new"_qs) + u"\r\n　★出力ファイルを新規に作成しました。\r\n"_qs
                 + u"　　出力ファイルを更新しました。\r\n　　　　入力ディレクトリ："_qs + home.path(u"in"_qs)
                 + u"\r\n　　　　出力ファイル名　："_qs + b.OutputFileName + u"\r\n\r\n"_qs);
    QVERIFY(ok);
    QCOMPARE(Bodies(ReadCp932(b.OutputFileName)), QStringList{u"a"_qs});
}

// When cutting the existing output file fails part-way, writing it would lose every article
// after that point: the board fails and the file stays as it was.
void TestBindBoard::outputFileCutFailureWritesNothing()
{
    Home home;
    home.stores.settings.AutoDelete = 1;
    BbsRecord &b = home.addBoard(Aaa);
    b.MakeSerial = u"1"_qs;
    const QString broken = Page(home.type(Aaa), u"T"_qs,
                                {Article(Aaa, 2, 20, u"b"_qs),
                                 u"<b>x</b></blockquote></blockquote><font size=-1>　投稿日：99/01/01(金)12時00分00秒</font><blockquote>"_qs,
                                 Article(Aaa, 1, 10, u"a"_qs)});
    WriteCp932(b.OutputFileName, broken);
    home.savePage(u"p.htm"_qs, Aaa, {Article(Aaa, 3, 30, u"c"_qs)});
    const QByteArray before = ReadBytes(b.OutputFileName);

    bool ok = true;
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    QVERIFY(log.contains(u"　★入力ファイルからの記事の切り出し中に、エラーが発生しています。"_qs));
    QVERIFY(log.endsWith(NotUpdated + u"\r\n\r\n"_qs));
    QCOMPARE(ReadBytes(b.OutputFileName), before);
    QVERIFY(QFileInfo::exists(home.path(u"in/p.htm"_qs)));
}

// A page whose cutting stopped with an error keeps its uncut rest: it is not deleted.
void TestBindBoard::pageCutFailureIsNotDeleted()
{
    Home home;
    home.stores.settings.AutoDelete = 1;
    home.addBoard(Aaa);
    home.savePage(u"good.htm"_qs, Aaa, {Article(Aaa, 2, 20, u"b"_qs)});
    // An extra "</blockquote>" in the last article leaves the quotation scan nowhere to go.
    WriteCp932(home.path(u"in/bad.htm"_qs),
               Page(home.type(Aaa), u"T"_qs,
                    {Article(Aaa, 1, 10, u"a"_qs),
                     u"<u>y</u><font size=-1>　投稿日：99/01/01(金)12時00分00秒</font>"
                     u"<blockquote>y</blockquote></blockquote>"_qs}));
    bool ok = false;
    const QString log = home.bind(&ok);
    QVERIFY2(ok, qPrintable(log));
    QVERIFY(log.contains(u"　★入力ファイルからの記事の切り出し中に、エラーが発生しています。"_qs));
    QVERIFY(!QFileInfo::exists(home.path(u"in/good.htm"_qs)));
    QVERIFY(QFileInfo::exists(home.path(u"in/bad.htm"_qs)));
}

void TestBindBoard::serialRollOver()
{
    Home home;
    BbsRecord &b = home.addBoard(u"tcup"_qs);
    b.MakeSerial = u"1"_qs;
    b.SerialArticleSize = 2;
    b.OutputArticleSize = 2;
    QStringList articles;
    for (int day = 5; day >= 1; --day)
        articles << Article(u"tcup"_qs, day, day, QString(QChar(u'a' + day - 1)));
    home.savePage(u"p.htm"_qs, u"tcup"_qs, articles);
    const QString log = home.bind();
    QVERIFY(log.contains(u"　★連番ファイルを新規に作成しました。\r\n　　　　連番ファイル名　："_qs
                         + home.path(u"out/log_001.htm"_qs)));
    QCOMPARE(Bodies(ReadCp932(home.path(u"out/log_001.htm"_qs))),
             (QStringList{u"b"_qs, u"a"_qs}));
    QCOMPARE(Bodies(home.output()), (QStringList{u"e"_qs, u"d"_qs, u"c"_qs}));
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
    b.MakeSerial = u"1"_qs; // every article read back, and limits that make no serial file
    b.SerialArticleSize = 32767;
    b.OutputArticleSize = 32767;
    const BbsTypeRecord &type = home.type(Aaa);
    // Article i, the larger the newer.
    const auto articles = [](int from, int to) {
        QStringList list;
        for (int i = to - 1; i >= from; --i)
            list << Article(Aaa, 1 + i / 60, i % 60, u"本文%1"_qs.arg(i));
        return list;
    };
    if (withOutputFile)
        WriteCp932(b.OutputFileName, Page(type, u"T"_qs, articles(0, 1200)) + u"\r\n"_qs);
    for (int k = 0; k < 14; ++k)
        home.savePage(u"p%1.htm"_qs.arg(k, 2, 10, QChar(u'0')), Aaa, articles(1200 + 40 * k, 1260 + 40 * k + (k % 4) * 100));
    home.savePage(u"other.htm"_qs, Aaa, articles(1500, 1510), u"別の板"_qs);
    // An extra "</blockquote>" leaves the quotation scan nowhere to go: this page's cut fails.
    WriteCp932(home.path(u"in/p07b.htm"_qs),
               Page(type, u"T"_qs, articles(1300, 1340) << u"<u>y</u><font size=-1>　投稿日：99/01/01(金)12時00分00秒</font>"
                                                          u"<blockquote>y</blockquote></blockquote>"_qs));

    // The plain loop: the pages in the listing's order, last name first, cut one by one.
    BindContext plain;
    RecordingProgress plainProgress;
    plain.progress = &plainProgress;
    BoardBindState state;
    QString outputText = withOutputFile ? ReadFileText(b.OutputFileName).text : QString();
    QStringList texts;
    const QStringList names = *ListLogFiles(b.InputDirName);
    for (qsizetype k = names.size() - 1; k >= 0; --k) {
        const QString text = ReadFileText(b.InputDirName + u'/' + names[k]).text;
        if (ReadPageTitle(text) == b.BbsTitle)
            texts << text;
    }
    const qint64 outWeight = Cp932::byteLength(outputText);
    qint64 total = outWeight;
    for (const QString &text : std::as_const(texts))
        total += Cp932::byteLength(text);
    const auto progressAt = [&](qint64 done) { return 5 + int(90 * done / total); };
    if (!outputText.isEmpty()) {
        outputText.chop(2); // the closing line end belongs to the footer
        ExtractArticles(plain, state, outputText, type, b.MakeSerial, ArticleSource::OutputFile, outWeight, 5,
                        progressAt(outWeight));
    }
    qint64 done = outWeight;
    for (const QString &text : std::as_const(texts)) {
        const qint64 weight = Cp932::byteLength(text);
        ExtractArticles(plain, state, text, type, b.MakeSerial, ArticleSource::InputPage, weight, progressAt(done),
                        progressAt(done + weight));
        done += weight;
    }
    const QList<int> expectedProgress = QList<int>{1, 5} + plainProgress.values + QList<int>{100};
    QVERIFY(plain.ResultLog.contains(u"　★入力ファイルからの記事の切り出し中に、エラーが発生しています。"_qs));

    const QByteArray outputBefore = withOutputFile ? ReadBytes(b.OutputFileName) : QByteArray();
    QByteArray firstOutput;
    QString firstLog;
    for (const int threads : {1, 8}) {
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
        QCOMPARE(progress.values, expectedProgress);
        QVERIFY(ctx.ResultLog.contains(plain.ResultLog));
        if (threads == 1) {
            firstOutput = ReadBytes(b.OutputFileName);
            firstLog = ctx.ResultLog;
        } else {
            QCOMPARE(ctx.ResultLog, firstLog);
            QVERIFY(ReadBytes(b.OutputFileName) == firstOutput);
        }
    }
    // Every article once: the pages together hold articles 1200 to 1999.
    QCOMPARE(Bodies(Cp932::decode(firstOutput)).size(), (withOutputFile ? 1200 : 0) + 800);
}

// The command binds the selected boards in list order, a failing board does not stop the next,
// and the log entry is stored.
void TestBindBoard::command()
{
    Home home;
    home.stores.settings.ShowBindLog = 0;
    home.addBoard(Aaa);
    home.stores.bbsList.append(home.stores.bbsList.at(1));
    home.stores.bbsList.at(2).RegisteredName = u"二"_qs;
    home.stores.bbsList.at(1).BbsType = u"none"_qs;
    home.savePage(u"p.htm"_qs, Aaa, {Article(Aaa, 1, 10, u"a"_qs)});
    QVERIFY(WriteFileAtomically(home.path(u"bindlog.txt"_qs), QByteArray()));

    RecordingProgress progress;
    BindContext ctx;
    ctx.progress = &progress;
    const BindCommandResult result = RunBindCommand(ctx, home.stores, home.tmp.path(), {2, 1}, nullptr);
    QCOMPARE(result.lock, BindLockStatus::Held);
    QCOMPARE(result.failedBoards, 1);
    QVERIFY(result.log);
    QVERIFY(result.body.startsWith(u"板 :\r\n　★BBS のタイプが選択されていません。"_qs));
    QVERIFY(result.body.contains(u"\r\n\r\n二 :\r\n"_qs));
    QCOMPARE(progress.range, qMakePair(0, 200));
    QCOMPARE(progress.values.first(), 0);
    QCOMPARE(progress.values.last(), 200);
    QVERIFY(progress.values.contains(101));
    QVERIFY(progress.values.contains(105));
    const QString stored = ReadCp932(home.path(u"bindlog.txt"_qs));
    QVERIFY(stored.startsWith(u"------------------------------\r\n"_qs));
    QVERIFY(stored.endsWith(result.body + u"\r\n"_qs));
}

void TestBindBoard::lockedCommandTouchesNothing()
{
    Home home;
    home.addBoard(Aaa);
    home.savePage(u"p.htm"_qs, Aaa, {Article(Aaa, 1, 10, u"a"_qs)});
    QLockFile other(home.path(QString::fromLatin1(BindLockFileName)));
    QVERIFY(other.tryLock());

    BindContext ctx;
    const BindCommandResult result = RunBindCommand(ctx, home.stores, home.tmp.path(), {1}, nullptr, 50);
    QCOMPARE(result.lock, BindLockStatus::Busy);
    QCOMPARE(result.lockMessage, QString::fromUtf8(BindLockedMessage));
    QVERIFY(!QFileInfo::exists(home.path(u"out/log.htm"_qs)));
    QVERIFY(!QFileInfo::exists(home.path(u"bindlog.txt"_qs)));
}

void TestBindBoard::unwritableLogIsReported()
{
    Home home;
    home.addBoard(Aaa);
    home.savePage(u"p.htm"_qs, Aaa, {Article(Aaa, 1, 10, u"a"_qs)});
    QVERIFY(QDir(home.tmp.path()).mkdir(u"bindlog.txt"_qs)); // a directory where the log should be
    BindContext ctx;
    const BindCommandResult result = RunBindCommand(ctx, home.stores, home.tmp.path(), {1}, nullptr);
    QCOMPARE(result.failedBoards, 0);
    QVERIFY(!result.log);
    QVERIFY(!result.log.message.isEmpty());
}

QTEST_GUILESS_MAIN(TestBindBoard)
#include "tst_bindboard.moc"
