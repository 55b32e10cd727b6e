// The dialogs' type detection without widgets: the line under the type box, the guess's
// messages and name, the type as the boxes hold it, and "ページで確認".

#include "../support/bindfixtures.h"
#include "../support/boardmarkup.h"

#include <guess/workwatch.h>
#include <ui/logic/typedetectionlogic.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Pages are picked by their title, so this has to equal the title inside the saved pages or none
// of them would count.
const QString RealTitle = u"あやしいわーるど＠はるな"_s;

// A copy of the real saved pages of board a, with an output file of the board's title beside
// them that no type cuts.
QString CopyRealPages(const QTemporaryDir &dir)
{
    // The macro must expand to a string literal, because it is joined to "/board-a" by literal
    // concatenation.
    const QDir real(QString::fromUtf8(VARNOKE_REAL_PAGES "/board-a"));
    for (const QString &name : real.entryList(QDir::Files)) {
        // QFile::copy does not overwrite, so a name already present in the target makes the helper
        // fail. It reports failure as an empty path, which the callers test for.
        if (!QFile::copy(real.filePath(name), dir.filePath(name)))
            return QString();
    }
    // The output file bears the same title, so it could be mistaken for a page. The UTF-8 copy
    // below has no such file, yet both rows expect 4 pages, which shows that the output file is
    // not counted.
    fixtures::WriteCp932(dir.filePath(u"out.html"_s), u"<title>"_s + RealTitle + u"</title>記事なし"_s);
    return dir.path();
}

// The real pages of board a saved again in UTF-8, as a modern browser would.
bool CopyRealPagesAsUtf8(const QTemporaryDir &dir)
{
    // Decodes the saved Shift_JIS bytes and writes the same text as UTF-8, so the content is equal
    // and only the encoding differs.
    const QDir real(QString::fromUtf8(VARNOKE_REAL_PAGES "/board-a"));
    for (const QString &name : real.entryList(QDir::Files)) {
        QFile out(dir.filePath(name));
        // QFile::write returns -1 on an error, which is why the result is compared with 0.
        if (!out.open(QIODevice::WriteOnly)
            || out.write(fixtures::ReadCp932(real.filePath(name)).toUtf8()) < 0)
            return false;
    }
    return true;
}

// Page i goes to log<i>.html, so the first page is log0.html. The directory must already exist.
void WritePages(const QString &dir, const QStringList &pages)
{
    for (qsizetype i = 0; i < pages.size(); ++i)
        fixtures::WriteCp932(dir + u"/log%1.html"_s.arg(i), pages[i]);
}

BbsTypeRecord BuiltIn(const QString &name)
{
    const BbsTypeList types = fixtures::BuiltInTypes();
    // The search result is dereferenced without a test, so the name has to be spelled exactly as
    // in the built-in list. The record is returned by value because the list ends with this
    // function.
    return types.at(*FindBbsType(types, name));
}

} // namespace

class TestTypeDetectionLogic : public QObject
{
    Q_OBJECT

private slots:
    void detectionLine_data();
    void detectionLine();
    void guessMessages();
    void postsAgainstArticles_data();
    void postsAgainstArticles();
    void guessedTypeName_data();
    void guessedTypeName();
    void typeFromEntriesAsTheBoxesHoldIt();
    void checkWithPagesReport_data();
    void checkWithPagesReport();
    void checkWithPagesTellsTheCounting();
    void shownDatesAndFirstLines_data();
    void shownDatesAndFirstLines();
};

void TestTypeDetectionLogic::detectionLine_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("best");
    QTest::newRow("real pages: the type, the pages of the title and their articles")
        << u"real"_s
        << u"この BBS のページは「AAA! BBS タイプ A」で 4 ページ、重複を除いて 3 件の記事に切り出せます。"_s
        << 3;
    QTest::newRow("real pages in UTF-8, read in UTF-8")
        << u"utf8"_s
        << u"この BBS のページは「AAA! BBS タイプ A」で 4 ページ、重複を除いて 3 件の記事に切り出せます。"_s
        << 3;
    QTest::newRow("real pages in UTF-8, read in Shift_JIS: the encoding that finds them named")
        << u"utf8 as cp932"_s
        << QString::fromUtf8(NoBoardPagesLine) + u"「文字コード」を「UTF-8」にすると見つかります。"_s << -1;
    QTest::newRow("a script no type knows") << u"unknown"_s << QString::fromUtf8(NoTypeFitsLine) << -1;
    QTest::newRow("no page of the title") << u"empty"_s << QString::fromUtf8(NoBoardPagesLine) << -1;
    QTest::newRow("no such directory") << u"missing"_s << QString::fromUtf8(NoBoardPagesLine) << -1;
}

void TestTypeDetectionLogic::detectionLine()
{
    QFETCH(QString, which);
    QFETCH(QString, line);
    QFETCH(int, best);
    QTemporaryDir dir;
    // Holds only paths, a title and the default encoding, so it can be set up before the pages are
    // written and adjusted by the branches below.
    BoardPagesSource source { dir.path(), RealTitle, dir.filePath(u"out.html"_s) };
    // A row named "empty" matches none of these branches and leaves the directory without files.
    if (which == u"real")
        QVERIFY(!CopyRealPages(dir).isEmpty());
    else if (which.startsWith(u"utf8")) {
        // Both UTF-8 rows use the same files; only the row named exactly "utf8" also sets the
        // encoding.
        QVERIFY(CopyRealPagesAsUtf8(dir));
        if (which == u"utf8")
            source.encoding = TextEncoding::Utf8;
    } else if (which == u"unknown")
        WritePages(dir.path(), boards::Pages(boards::Markup::CommentMarkers, RealTitle, 2, 4));
    else if (which == u"missing")
        source.inputDir = dir.filePath(u"missing"_s);
    // The same list has to go to the detection and to the line, because the detection reports its
    // best type as a position in it.
    const BbsTypeList types = fixtures::BuiltInTypes();
    const BoardTypeCheck check = DetectBoardType(source, types);
    QCOMPARE(DetectionLine(check, types), line);
    QCOMPARE(check.detection.best.value_or(-1), qsizetype(best));
}

void TestTypeDetectionLogic::guessMessages()
{
    const QStringList guessedPages = boards::Pages(boards::Markup::TablePerPost, u"板"_s, 3, 6);
    const BbsTypeGuess guessed = GuessBbsType(guessedPages);
    QCOMPARE(GuessOfferQuestion(guessed, guessedPages),
        u"登録されている BBS タイプでは、この BBS のページを切り出せません。\r\n\r\n"
        "ページから新しい BBS タイプを割り出しました。3 ページ、重複を除いて 14 件の記事に切り出せます。\r\n"
        "BBS タイプの設定画面で、内容を確かめて登録しますか？"_s);

    const QString failed = u"登録されている BBS タイプでは、この BBS のページを切り出せません。\r\n"
                           "ページから BBS タイプを割り出すこともできませんでした。\r\n\r\n"_s;
    // One or two pages: saving one more may settle it.
    const QString fewPages
        = u"\r\n\r\n保存されているページが %1 ページだけでは、判定するには少なすぎます。\r\n"
          "この BBS のページをもう一つ保存してから、もう一度［ページから判定］を押すと、"
          "割り出せることがあります。"_s;
    QCOMPARE(GuessFailureMessage(GuessBbsType({ u"<title>板</title><hr>本文"_s })),
        failed + u"1 ページのどこにも、読み取れる投稿日時が見つかりませんでした。"_s + fewPages.arg(1));
    QCOMPARE(GuessFailureMessage(GuessBbsType(boards::Pages(boards::Markup::TablePerPost, u"板"_s, 2, 1, 0))),
        failed
            + u"2 ページに、読み取れる投稿日時が 2 件あり、そのうち 2 "
              u"件が記事ごとに同じ形で書かれています。\r\n"
              "ですが、投稿が少なく、投稿と投稿の間に共通する区切りを見分けられませんでした。"_s
            + fewPages.arg(2));
    // Three pages are not few; what stopped the guess is said.
    QStringList noRepeat;
    for (int p = 0; p < 3; ++p) {
        QString page = u"<html><title>板</title><body>\n"_s;
        for (int i = 1; i <= 5; ++i)
            page += u"記事 %1 2000/01/%2 12:00:00 本文%3"_s.arg(i).arg(5 * p + i).arg(u"<br>"_s.repeated(i));
        noRepeat << page;
    }
    QCOMPARE(GuessFailureMessage(GuessBbsType(noRepeat)),
        failed
            + u"3 ページに、読み取れる投稿日時が 15 件あり、そのうち 3 "
              u"件が記事ごとに同じ形で書かれています。\r\n"
              "ですが、記事と記事の間ごとに一つずつあるタグが見つかりませんでした。"_s);
}

void TestTypeDetectionLogic::postsAgainstArticles_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<BbsTypeRecord>("type");
    QTest::addColumn<QString>("line");
    const QStringList tablePerPost = boards::Pages(boards::Markup::TablePerPost, u"板"_s, 3, 6);
    const BbsTypeRecord right = *GuessBbsType(tablePerPost).type;
    BbsTypeRecord merging = right; // the posts numbered 1x glued to the one above
    merging.ArticleDivision = { u"<HR>"_s,
        u"<HR>\n<TABLE BORDER=1><TR><TD BGCOLOR=\"#000000\">\n<FONT COLOR=\"#FFFFFF\">No.1"_s, u"<A HREF"_s };
    merging.ArticleKeyWord.clear();
    BbsTypeRecord splitting = right; // the body table parted from its post
    splitting.ArticleDivision = { u"<TABLE"_s, u"<TABLE"_s, right.ArticleDivision.at(2) };
    splitting.ArticleKeyWord.clear();
    QTest::newRow("as many") << tablePerPost << right
                             << u"ページにある投稿日時は 18 件、切り出した記事は 18 件です。"_s;
    QTest::newRow("fewer") << tablePerPost << merging
                           << u"ページにある投稿日時は 18 件、切り出した記事は 16 件です。"
                              "記事が 2 件少なく、投稿がまとめられたか抜けています。"_s;
    QTest::newRow("more") << tablePerPost << splitting
                          << u"ページにある投稿日時は 18 件、切り出した記事は 66 件です。"
                             "記事が 48 件多く、投稿が分かれたか、投稿でない部分が記事になっています。"_s;
}

// ページで確認 counts the post dates on the pages against the articles a type cuts.
void TestTypeDetectionLogic::postsAgainstArticles()
{
    QFETCH(QStringList, pages);
    QFETCH(BbsTypeRecord, type);
    QFETCH(QString, line);
    QCOMPARE(PostsAgainstArticles(CountPostDates(pages), ScoreBbsType(pages, type).articles), line);
}

void TestTypeDetectionLogic::guessedTypeName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("name");
    QTest::newRow("the page title") << u"ふしぎ掲示板"_s << QStringList { u"tcup"_s } << u"ふしぎ掲示板"_s;
    // Numbering starts at 2, since the unnumbered name counts as the first.
    QTest::newRow("taken: numbered") << u"板"_s << QStringList { u"板"_s } << u"板 (2)"_s;
    // Numbers are tried upwards until one is free: "板" and "板 (2)" are taken, so the result is "板
    // (3)".
    QTest::newRow("numbered past those taken")
        << u"板"_s << QStringList { u"板"_s, u"板 (2)"_s } << u"板 (3)"_s;
    QTest::newRow("another letter case is another name")
        << u"Board"_s << QStringList { u"board"_s } << u"Board"_s;
    QTest::newRow("blanks around it trimmed") << u"  板  "_s << QStringList() << u"板"_s;
    QTest::newRow("no title") << QString() << QStringList() << u"新しい BBS タイプ"_s;
    // The emoji has no Shift-JIS code, so the whole title is dropped for the standard name instead
    // of being stored with a character missing.
    QTest::newRow("a title type.lst cannot keep") << u"板😀"_s << QStringList() << u"新しい BBS タイプ"_s;
}

void TestTypeDetectionLogic::guessedTypeName()
{
    QFETCH(QString, title);
    QFETCH(QStringList, taken);
    QFETCH(QString, name);
    BbsTypeList types;
    for (const QString &t : taken) {
        // The proposal compares names only, so the other fields can stay at their defaults.
        BbsTypeRecord type;
        type.TypeName = t;
        types.append(type);
    }
    QCOMPARE(ProposeGuessedTypeName(title, types), name);
}

void TestTypeDetectionLogic::typeFromEntriesAsTheBoxesHoldIt()
{
    TypeEntries e;
    e.typeName = u"名前"_s;
    // The boxes separate lines with LF, the record with CR LF. The conversion has to reach the
    // divisions, the keywords and the comment, so each of them holds a line break here.
    e.divisions = { u"<hr>\n<b>"_s, u"<hr>"_s, u"</body>"_s };
    e.keyWords = { u"<i>\n"_s, u"<b>"_s };
    e.blockquote = false;
    e.timeKeyWord = u"投稿日："_s;
    e.timeAfterBody = true;
    e.comment = u"一行目\n二行目"_s;
    const BbsTypeRecord type = TypeFromEntries(e);
    QCOMPARE(type.TypeName, u"名前"_s);
    QCOMPARE(type.ArticleDivision, (QStringList { u"<hr>\r\n<b>"_s, u"<hr>"_s, u"</body>"_s }));
    QCOMPARE(type.ArticleKeyWord, (QStringList { u"<i>\r\n"_s, u"<b>"_s }));
    // The two check boxes become different kinds of field: an unticked blockquote box is the text
    // "0", and a date after the body is the number 1.
    QCOMPARE(type.BqCheck, u"0"_s);
    QCOMPARE(type.TimeKeyWord, u"投稿日："_s);
    QCOMPARE(type.TimePosition, qint16(1));
    QCOMPARE(type.Comment, u"一行目\r\n二行目"_s);
    // The record's own fields come back from the boxes they fill.
    const BbsTypeRecord builtIn = BuiltIn(u"わいどねっと"_s);
    // A full round trip through the boxes; a field that either direction forgets or changes would
    // make the records unequal.
    QCOMPARE(TypeFromEntries(TypeEntriesFromRecord(builtIn)), builtIn);
}

void TestTypeDetectionLogic::checkWithPagesReport_data()
{
    QTest::addColumn<BbsTypeRecord>("type");
    QTest::addColumn<bool>("pages");
    QTest::addColumn<QString>("report");
    const QString cut = u"4 ページから、重複を除いて 3 件の記事を切り出しました。\r\n"
                        "ページにある投稿日時は 9 件、切り出した記事は 9 件です。"_s;
    const QString articles = u"最も新しい記事　投稿日時：%1\r\n　三件目　投稿者：じろう\r\n"
                             "最も古い記事　投稿日時：%2\r\n　はじめまして　投稿者：たろう"_s;
    QTest::newRow("the type that fits")
        << BuiltIn(u"AAA! BBS タイプ A"_s) << true
        << cut + u"\r\n\r\n"_s + articles.arg(u"1998/12/20 10:46:21"_s, u"1998/12/20 10:46:17"_s);
    QTest::newRow("dates that do not read")
        << BuiltIn(u"tcup"_s) << true
        << cut + u"\r\n投稿日時を読み取れなかった記事が 9 件あります。\r\n\r\n"_s
            + articles.arg(u"（読み取れません）"_s, u"（読み取れません）"_s);
    BbsTypeRecord wrongKeyWord = BuiltIn(u"AAA! BBS タイプ A"_s);
    wrongKeyWord.ArticleKeyWord = { u"<table>"_s };
    QTest::newRow("no article") << wrongKeyWord << true
                                << u"4 ページから、記事を一件も切り出せませんでした。"_s;
    QTest::newRow("no page") << BuiltIn(u"tcup"_s) << false << QString::fromUtf8(NoBoardPagesLine);
    // What stands in the way is told too.
    QTest::newRow("no directory") << BuiltIn(u"tcup"_s) << false
                                  << QString::fromUtf8(NoBoardPagesLine)
            + u"\r\nディレクトリ <dir>/missing の内容を読み取れませんでした（ディレクトリが見つかりません）。"_s;
}

void TestTypeDetectionLogic::checkWithPagesReport()
{
    QFETCH(BbsTypeRecord, type);
    QFETCH(bool, pages);
    QFETCH(QString, report);
    QTemporaryDir dir;
    if (pages)
        QVERIFY(!CopyRealPages(dir).isEmpty());
    // The placeholder also acts as a switch: a report that mentions <dir> asks for a directory
    // that does not exist. This has to be decided before the next line replaces the placeholder.
    const QString input = report.contains(u"<dir>"_s) ? dir.filePath(u"missing"_s) : dir.path();
    report.replace(u"<dir>"_s, dir.path());
    QCOMPARE(CheckWithPagesReport({ input, RealTitle, dir.filePath(u"out.html"_s) }, type), report);
}

// Counting the posts the pages hold is a guess of its own, after the cutting: the progress line
// says so, and a stop asked before the report is ready drops it.
void TestTypeDetectionLogic::checkWithPagesTellsTheCounting()
{
    QTemporaryDir dir;
    QVERIFY(!CopyRealPages(dir).isEmpty());
    const BoardPagesSource source { dir.path(), RealTitle, dir.filePath(u"out.html"_s) };
    WorkWatch watch;
    QVERIFY(CheckWithPagesReport(source, BuiltIn(u"AAA! BBS タイプ A"_s), &watch));
    QCOMPARE(watch.phase(), WorkWatch::Phase::Counting);
    watch.cancel.request();
    QVERIFY(!CheckWithPagesReport(source, BuiltIn(u"AAA! BBS タイプ A"_s), &watch));
}

void TestTypeDetectionLogic::shownDatesAndFirstLines_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    // Chooses the function under test: true for ShownDateKey, false for ArticleFirstLine.
    QTest::addColumn<bool>("isKey");
    QTest::newRow("a whole key") << u"19981220104621"_s << u"1998/12/20 10:46:21"_s << true;
    // Ten digits instead of fourteen: month, day, hour, minute and second, shown without a year.
    QTest::newRow("a key without its year") << u"1231235900"_s << u"12/31 23:59:00"_s << true;
    // The literal word "empty", not an empty text: what is not a date key is shown unchanged.
    QTest::newRow("empty") << u"empty"_s << u"empty"_s << true;
    // Lines with nothing but tags or blanks are skipped. Entities are decoded once, so "&amp;amp;"
    // becomes "&amp;" and not "&". The <br> is removed without ending the line, which is why 名前
    // and 本文 run together.
    QTest::newRow("first line without tags and entities")
        << u"<hr>\r\n\r\n<b>Re: &lt;題&gt; &amp;amp;</b>　名前<br>本文"_s << u"Re: <題> &amp;　名前本文"_s
        << false;
    QTest::newRow("lines end at a lone CR too") << u"<pre>一行目\r二行目</pre>"_s << u"一行目"_s << false;
    // 45 characters are cut to 40, and the ellipsis is added after those 40.
    QTest::newRow("long lines cut") << u"あ"_s.repeated(45) << u"あ"_s.repeated(40) + u"…"_s << false;
}

void TestTypeDetectionLogic::shownDatesAndFirstLines()
{
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QFETCH(bool, isKey);
    QCOMPARE(isKey ? ShownDateKey(given) : ArticleFirstLine(given), shown);
}

QTEST_GUILESS_MAIN(TestTypeDetectionLogic)
#include "tst_typedetectionlogic.moc"
