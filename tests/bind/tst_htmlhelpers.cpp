/*
 * Pins down three text helpers with tables of small inputs: removing tags, reading a page's title
 * and comparing two board titles. Each _data slot fills the rows that Qt Test feeds, one at a
 * time, to the slot of the same name without the suffix.
 */
#include <bind/htmlhelpers.h>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestHtmlHelpers : public QObject
{
    Q_OBJECT

private slots:
    void stripTags_data();
    void stripTags();
    void readPageTitle_data();
    void readPageTitle();
    void sameBbsTitle_data();
    void sameBbsTitle();
};

void TestHtmlHelpers::stripTags_data()
{
    // Plain char literals streamed into a QString column are decoded as UTF-8, so the Japanese
    // rows depend on this source being saved in that encoding.
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("tags") << "<b>太字</b>と<a href=x>リンク</a>" << "太字とリンク";
    // An unclosed tag swallows everything to the end of the text.
    QTest::newRow("unclosed <") << "前<font size=-1 後" << "前";
    QTest::newRow("> outside a tag stays") << "a>b<i>c</i>>" << "a>bc>";
    // The second "<" opens nothing new: one tag runs from the first "<" to the next ">".
    QTest::newRow("< inside a tag") << "a<<b>c" << "ac";
    QTest::newRow("empty tag") << "a<>b" << "ab";
    QTest::newRow("backspace removed everywhere") << "a\bb<x\b>c\b" << "abc";
    QTest::newRow("line breaks stay") << "a<br>\r\nb" << "a\r\nb";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void TestHtmlHelpers::stripTags()
{
    QFETCH(QString, s);
    QFETCH(QString, expected);
    QCOMPARE(StripTags(s), expected);
}

void TestHtmlHelpers::readPageTitle_data()
{
    QTest::addColumn<QString>("page");
    // False means no value at all, which differs from an empty title: a page without a title
    // element still succeeds with "".
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("title");
    // clang-format off
    QTest::newRow("lower case") << "<html><title>掲示板</title>" << true << "掲示板";
    QTest::newRow("upper and mixed case") << "<TITLE>掲示板</tItLe>" << true << "掲示板";
    QTest::newRow("two lines joined with nothing between") << "<title>あやしい\r\nわーるど\r</title>" << true
                                                           << "あやしいわーるど";
    QTest::newRow("nothing else changed") << "<title> a &amp; <b>b</b> </title>" << true << " a &amp; <b>b</b> ";
    QTest::newRow("empty title element") << "<title></title>" << true << "";
    QTest::newRow("no title") << "<html><body>本文</body>" << true << "";
    // The closing tag is looked for after the opening one, so an earlier stray one neither ends
    // the title nor, as the last row shows, closes it.
    QTest::newRow("closing tag before the opening one") << "</title><title>x</title>" << true << "x";
    QTest::newRow("title not closed") << "<title>掲示板\r\n<body>" << false << "";
    QTest::newRow("closing tag only before") << "</title><title>x" << false << "";
    // clang-format on
}

void TestHtmlHelpers::readPageTitle()
{
    QFETCH(QString, page);
    QFETCH(bool, ok);
    QFETCH(QString, title);
    const std::optional<QString> read = ReadPageTitle(page);
    QCOMPARE(read.has_value(), ok);
    // Reading an empty optional is undefined, so the title is compared only on success.
    if (ok)
        QCOMPARE(*read, title);
}

void TestHtmlHelpers::sameBbsTitle_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("board");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << u"雑談 BBS"_s << u"雑談 BBS"_s << true;
    QTest::newRow("letter case counts") << u"Bbs"_s << u"BBS"_s << false;
    // This is the fullwidth tilde, which CP932 can hold, so "?" does not match it; the wave dash
    // in the next row looks alike but is another character.
    QTest::newRow("another character CP932 holds") << u"～雑談～"_s << u"?雑談?"_s << false;
    // A UTF-8 page's wave dash, which bbs.lst keeps as "?".
    QTest::newRow("a character CP932 cannot hold, as bbs.lst keeps it")
        << u"〜雑談〜"_s << u"?雑談?"_s << true;
    // The emoji takes two UTF-16 units, yet must match a single "?".
    QTest::newRow("an emoji is one character") << u"板😀"_s << u"板?"_s << true;
    QTest::newRow("the rest of the title still counts") << u"〜雑談〜"_s << u"?雑音?"_s << false;
    QTest::newRow("an escape is its byte, no other character") << QString(QChar(0xF7FF)) << u"?"_s << false;
}

void TestHtmlHelpers::sameBbsTitle()
{
    QFETCH(QString, page);
    QFETCH(QString, board);
    QFETCH(bool, same);
    QCOMPARE(SameBbsTitle(page, board), same);
    // The swapped call requires the same answer whichever side holds the "?".
    QCOMPARE(SameBbsTitle(board, page), same);
}

QTEST_GUILESS_MAIN(TestHtmlHelpers)
#include "tst_htmlhelpers.moc"
