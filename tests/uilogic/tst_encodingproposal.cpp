// The page encoding new registration proposes: per file, and for a title of a directory.

#include "../support/testfiles.h"

#include <model/cp932.h>
#include <model/textcodec.h>
#include <ui/logic/encodingproposal.h>
#include <ui/logic/newregistration.h>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using fixtures::ReadBytes;
using fixtures::WriteBytes;

// Lets the enum travel through the data tables: QTest::addColumn and QFETCH store and fetch each
// cell by its metatype.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

// Gives the bytes of one text in any of the encodings, so rows can offer the same page several
// times with nothing but the bytes changed.
QByteArray Encoded(TextEncoding encoding, const QString &text) { return CodecFor(encoding).encode(text); }

// VARNOKE_REAL_PAGES has to be a string literal, as it is joined to the "/" at compile time. The
// name is read as Latin-1, so it must not hold Japanese.
QByteArray RealPage(const char *name)
{
    return ReadBytes(QString::fromUtf8(VARNOKE_REAL_PAGES "/") + QString::fromLatin1(name));
}

// A page of the time: a head with a title and a few lines of Japanese text.
QString Page(const QString &title, const QString &head = QString())
{
    // Both places are filled by one call of arg(), so a "%1" inside the head or title would stay
    // as it is. The body's Japanese line makes every page hold bytes beyond ASCII, even under an
    // English title such as "Board".
    return u"<html><head>%1<title>%2</title></head>\r\n<body>\r\n"
           "<p>投稿日：1999年1月23日　こんにちは、よろしくお願いします。</p>\r\n</body></html>\r\n"_s.arg(
               head, title);
}

} // namespace

// Each function ending in _data fills a table, and the function of the same name then runs once
// for every row of it.
class TestEncodingProposal : public QObject
{
    Q_OBJECT

private slots:
    void proposedForOneFile_data();
    void proposedForOneFile();
    void filesThatDisagree();
    void metaCharset_data();
    void metaCharset();
    void newBoardKeepsTheEncoding();
};

// One saved page in a directory: the title offered, read in the encoding proposed for it.
void TestEncodingProposal::proposedForOneFile_data()
{
    // The title column holds what the bytes give when read in the encoding of the third column,
    // which need not be the text the page was made from.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<TextEncoding>("encoding");
    const QString real = u"あやしいわーるど＠はるな"_s;
    // Decoded once from its CP932 bytes; the EUC-JP and UTF-8 rows encode this text anew, so all
    // three must offer the same title.
    const QString realPage = Cp932::Decode(RealPage("board-a/after-post3.html"));
    const auto cp932 = TextEncoding::Cp932;
    const auto euc = TextEncoding::EucJp;
    const auto utf8 = TextEncoding::Utf8;
    QTest::newRow("real page, CP932") << RealPage("board-a/after-post3.html") << real << cp932;
    QTest::newRow("real page converted to EUC-JP") << Encoded(euc, realPage) << real << euc;
    QTest::newRow("real page converted to UTF-8") << Encoded(utf8, realPage) << real << utf8;
    QTest::newRow("other real page converted to EUC-JP")
        << Encoded(euc, Cp932::Decode(RealPage("board-b/after-post1.html")))
        << u"あやしいわーるど＠はいほー"_s << euc;
    // The three bytes of the mark are all that speaks for UTF-8 here: without them the page would
    // be plain ASCII and get CP932. The mark must not show up in the title either.
    QTest::newRow("byte order mark on a plain ASCII page")
        << QByteArray("\xef\xbb\xbf<title>Board</title>") << u"Board"_s << utf8;
    // A declaration counts even where the bytes cannot confirm it.
    QTest::newRow("meta charset, ASCII page")
        << QByteArray("<html><head><meta charset=\"euc-jp\"><title>Board</title>") << u"Board"_s << euc;
    QTest::newRow("http-equiv content type") << Encoded(
        utf8, Page(u"掲示板"_s, u"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"_s))
                                             << u"掲示板"_s << utf8;
    // The declaration wins over the bytes, and the name x-sjis stands for CP932. The title is
    // ASCII, so it reads the same either way and only the encoding tells the outcome.
    QTest::newRow("meta names Shift_JIS over bytes valid in UTF-8") << Encoded(
        utf8, Page(u"Board"_s, u"<meta http-equiv=Content-Type content=text/html;charset=x-sjis>"_s))
                                                                    << u"Board"_s << cp932;
    // Reading ends with the line that closes the title, so the charset on the next line is never
    // seen and the default stays.
    QTest::newRow("meta behind the title's line is not read")
        << QByteArray("<title>Board</title>\r\n<meta charset=utf-8>\r\n") << u"Board"_s << cp932;
    // iso-2022-jp is none of the three encodings offered, so the page is treated as if it declared
    // nothing.
    QTest::newRow("meta of another encoding: the bytes decide")
        << Encoded(euc, Page(u"掲示板"_s, u"<meta charset=iso-2022-jp>"_s)) << u"掲示板"_s << euc;
    // No mark, no declaration and no byte beyond ASCII: CP932 is the default.
    QTest::newRow("plain ASCII") << QByteArray("<title>Board</title><p>hello</p>") << u"Board"_s << cp932;
    QTest::newRow("CP932 text") << Encoded(cp932, Page(u"掲示板"_s)) << u"掲示板"_s << cp932;
    // Hiragana in EUC-JP are half-width kana in CP932: valid in both, so the default stays.
    QTest::newRow("EUC-JP bytes that are also CP932")
        << Encoded(euc, u"<title>あいう</title>"_s) << Cp932::Decode(Encoded(euc, u"あいう"_s)) << cp932;
    // The file's start is read in chunks of 64 KiB; a character cut at the chunk's end still
    // leaves the bytes valid UTF-8.
    QTest::newRow("UTF-8 cut at the end of what was read")
        << Encoded(utf8, u"<title>題</title>\r\n"_s + QString(70000, u'あ')) << u"題"_s << utf8;
}

void TestEncodingProposal::proposedForOneFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(TextEncoding, encoding);
    QTemporaryDir dir;
    // In the row with 70000 characters the title line takes 20 bytes. The first 65536 bytes then
    // hold 21838 whole characters of three bytes and two bytes of the next one, which is the cut
    // that row is about.
    QVERIFY(WriteBytes(dir.filePath(u"page.htm"_s), bytes));
    const TitleScan scan = ScanTitles(dir.path());
    // The titles come first because the encoding is looked up by title: a page read in the wrong
    // encoding yields another title, and the comparison below would have no entry to find.
    QCOMPARE(scan.titles, QStringList { title });
    QCOMPARE(scan.encodings.value(title), encoding);
}

// Files of one title propose the encoding most of them are in; a file that is plain ASCII
// speaks for none. Each title gets the encoding of its own files.
void TestEncodingProposal::filesThatDisagree()
{
    QTemporaryDir dir;
    const QString page = Page(u"掲示板"_s);
    // One vote for CP932 against two for UTF-8: the majority wins although the CP932 file has the
    // first name.
    QVERIFY(WriteBytes(dir.filePath(u"a.htm"_s), Encoded(TextEncoding::Cp932, page)));
    QVERIFY(WriteBytes(dir.filePath(u"b.htm"_s), Encoded(TextEncoding::Utf8, page)));
    QVERIFY(WriteBytes(dir.filePath(u"c.htm"_s), Encoded(TextEncoding::Utf8, page)));
    // This file shares its title with the next one but has no vote, so "Other" goes to EUC-JP by
    // one vote to none. The next page has an ASCII title too, but its body holds Japanese text.
    QVERIFY(WriteBytes(dir.filePath(u"d.htm"_s), "<title>Other</title><p>plain</p>"));
    QVERIFY(WriteBytes(dir.filePath(u"e.htm"_s), Encoded(TextEncoding::EucJp, Page(u"Other"_s))));
    // The only file of its title, and without a vote: the default is proposed.
    QVERIFY(WriteBytes(dir.filePath(u"f.htm"_s), "<title>Plain</title>"));

    const TitleScan scan = ScanTitles(dir.path());
    // The title found in three files appears once, though its bytes differ between them: each file
    // is decoded in its own encoding before titles are compared.
    QCOMPARE(scan.titles, (QStringList { u"Other"_s, u"Plain"_s, u"掲示板"_s }));
    QCOMPARE(scan.encodings.value(u"掲示板"_s), TextEncoding::Utf8);
    QCOMPARE(scan.encodings.value(u"Other"_s), TextEncoding::EucJp);
    QCOMPARE(scan.encodings.value(u"Plain"_s), TextEncoding::Cp932);

    // On a tie, the file met first in the listing.
    QCOMPARE(ProposalForTitle({ { TextEncoding::EucJp, true }, { TextEncoding::Utf8, true } }),
        TextEncoding::EucJp);
    // The flag says whether a file has a vote. The UTF-8 entry is met first but carries false, so
    // the tie rule does not apply to it.
    QCOMPARE(ProposalForTitle({ { TextEncoding::Utf8, false }, { TextEncoding::Cp932, true } }),
        TextEncoding::Cp932);
    // With no files at all the answer is the default, the same as for files without a vote.
    QCOMPARE(ProposalForTitle({}), TextEncoding::Cp932);
}

void TestEncodingProposal::metaCharset_data()
{
    QTest::addColumn<QByteArray>("html");
    // Empty when no meta element names an encoding the program knows, which is different from a
    // declared CP932.
    QTest::addColumn<std::optional<TextEncoding>>("encoding");
    const auto none = std::optional<TextEncoding>();
    QTest::newRow("charset attribute")
        << QByteArray("<meta charset=utf-8>") << std::optional(TextEncoding::Utf8);
    // Letter case, the kind of quote and blanks around the sign must not matter, in the
    // attribute's name or in its value.
    QTest::newRow("quoted, blanks around =")
        << QByteArray("<META CharSet = 'EUC-JP' />") << std::optional(TextEncoding::EucJp);
    QTest::newRow("content type") << QByteArray(
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">")
                                  << std::optional(TextEncoding::Cp932);
    // A name that is not known does not end the search: iso-2022-jp is passed over, EUC-JP is
    // taken, and the UTF-8 behind it no longer counts.
    QTest::newRow("the first meta of ours counts")
        << QByteArray("<meta charset=iso-2022-jp><meta charset=euc-jp><meta charset=utf-8>")
        << std::optional(TextEncoding::EucJp);
    QTest::newRow("charset outside a meta element") << QByteArray("<p>charset=utf-8</p>") << none;
    QTest::newRow("charset without a value") << QByteArray("<meta charset>") << none;
    // The end of the bytes closes the value as ">" would.
    QTest::newRow("unclosed meta") << QByteArray("<meta charset=utf-8") << std::optional(TextEncoding::Utf8);
}

void TestEncodingProposal::metaCharset()
{
    QFETCH(QByteArray, html);
    QFETCH(std::optional<TextEncoding>, encoding);
    QCOMPARE(MetaCharset(html), encoding);
}

void TestEncodingProposal::newBoardKeepsTheEncoding()
{
    Settings settings;
    // The record keeps the encoding as text, so the exact spelling of the name is part of what is
    // checked.
    QCOMPARE(NewBoardRecord(u"T"_s, u"/logs"_s, settings, TextEncoding::EucJp).PageEncoding, u"EUC-JP"_s);
    QCOMPARE(NewBoardRecord(u"T"_s, u"/logs"_s, settings, TextEncoding::Utf8).PageEncoding, u"UTF-8"_s);
    // Without the fourth argument the field stays empty; the default is not written out as a name.
    QCOMPARE(NewBoardRecord(u"T"_s, u"/logs"_s, settings).PageEncoding, QString());
}

QTEST_GUILESS_MAIN(TestEncodingProposal)
#include "tst_encodingproposal.moc"
