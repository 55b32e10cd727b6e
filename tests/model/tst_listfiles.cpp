#include "../support/defaultboard.h"
#include "../support/testfiles.h"

#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/numbers.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

// QTest moves column values through the meta-type system, so the record and list types used in
// addColumn and QFETCH are registered here.
Q_DECLARE_METATYPE(BbsList)
Q_DECLARE_METATYPE(BbsTypeList)
Q_DECLARE_METATYPE(BbsTypeRecord)
Q_DECLARE_METATYPE(Settings)

// Readable failures for record comparisons.
char *toString(const BbsRecord &b)
{
    // The first arg call fills %1 to %8 in one pass; each later call then fills the lowest marker
    // left, so the numbers must follow in the order %9 to %12. The comment is copied before
    // replace, which works in place, and its line breaks are escaped so that a failure stays on
    // one line.
    const QString text = u"[%1] title=%2 type=%3 in=%4 out=%5 comment=%6 make=%7 mode=%8 "
                         "sizes=%9/%10/%11/%12 rule=%13 encoding=%14"_s
                             .arg(b.RegisteredName, b.BbsTitle, b.BbsType, b.InputDirName, b.OutputFileName,
                                 QString(b.Comment).replace(u"\r"_s, u"\\r"_s).replace(u"\n"_s, u"\\n"_s),
                                 b.MakeSerial, b.SerialMode)
                             .arg(b.SerialArticleSize)
                             .arg(b.OutputArticleSize)
                             .arg(b.SerialByteSize)
                             .arg(b.OutputByteSize)
                             .arg(b.SerialNameRule, b.PageEncoding);
    // QCOMPARE releases this text with delete[], so it has to come from qstrdup and not from a
    // buffer owned by the local string.
    return qstrdup(text.toUtf8().constData());
}

char *toString(const BbsTypeRecord &t)
{
    // Taking the string by value gives replace a copy to change and leaves the compared record
    // alone.
    const auto show = [](QString s) { return s.replace(u"\r"_s, u"\\r"_s).replace(u"\n"_s, u"\\n"_s); };
    // Entries are joined with a bar, so an empty entry in the middle shows as two bars side by
    // side. An empty list and a list with one empty entry both print as {}, so a failure that
    // shows equal braces may still differ in entry count.
    QStringList divisions;
    for (const QString &d : t.ArticleDivision)
        divisions << show(d);
    QStringList keyWords;
    for (const QString &k : t.ArticleKeyWord)
        keyWords << show(k);
    // Same marker order as for boards: five strings in one call, then the number for %6 and the
    // comment for %7.
    const QString text
        = u"[%1] div={%2} key={%3} bq=%4 time=%5 pos=%6 comment=%7"_s
              .arg(t.TypeName, divisions.join(u'|'), keyWords.join(u'|'), t.BqCheck, t.TimeKeyWord)
              .arg(t.TimePosition)
              .arg(show(t.Comment));
    return qstrdup(text.toUtf8().constData());
}

using fixtures::DefaultBoard;
using fixtures::ReadBytes;

namespace {

BbsTypeRecord DefaultType(const QString &name)
{
    // Stands for what loading gives for a section without keys: a missing BqCheck becomes 1, and
    // the other fields keep the values of a new record. Tests that need a record as the writer
    // sees it, before defaults, build BbsTypeRecord directly.
    BbsTypeRecord t;
    t.TypeName = name;
    t.BqCheck = u"1"_s;
    return t;
}

Stores LoadText(const QString &settings, const QString &bbs, const QString &types)
{
    // Follows the reading path without touching the disk. ApplyDefaults must come last because it
    // replaces zeros and empty texts that were read: a stored SerialArticleSize=0 ends as 50. Run
    // before the readers, it would let such values through.
    Stores stores;
    ReadSettingsText(settings, stores.settings);
    ReadBbsListText(bbs, stores.bbsList);
    ReadTypeListText(types, stores.bbsTypeList);
    ApplyDefaults(stores);
    return stores;
}

// The first-start type.lst, byte for byte, in CP932 as written by hand.
const QByteArray ExpectedDefaultTypeList = []() -> QByteArray {
    // The break inside the comment is a bare LF while CR LF ends the whole line. That difference
    // is what lets a text of several lines fit in one key, and the reader turns the LF back into
    // CR LF.
    const QByteArray comment = "Comment=\x90\xdd\x92\xe8\x8e\x9e\x8a\xfa\x81\x46"
                               "\n"
                               "1999/01\r\n";
    const QByteArray toukoubi = "\x93\x8a\x8d\x65\x93\xfa"; // 投稿日
    // The blank and the colon are the full-width forms of two bytes each, not ASCII, so the key
    // word matches only pages that use the same characters.
    const QByteArray spaceToukoubiColon = "\x81\x40" + toukoubi + "\x81\x46"; // 　投稿日：
    // A backspace byte (08) closes each list entry, the last one included, so three divisions need
    // three of them. Each section has seven lines: its name and six keys in fixed order.
    return "[tcup]\r\n"
           "ArticleDivision=<hr>\x08<hr>\x08<hr>\x08\r\n"
           "ArticleKeyWord=<blockquote>\x08\r\n"
           "BqCheck=0\r\n"
           "TimeKeyWord=<font size=\"2\">"
        + spaceToukoubiColon + "\r\n" + "TimePosition=0\r\n" + comment
        + "[MiniBBS v8]\r\n"
          "ArticleDivision=<hr size=5>\x08<hr size=5>\x08<hr>\x08\r\n"
          "ArticleKeyWord=<i><b>"
        + toukoubi + "</b>\x08\r\n" + "BqCheck=0\r\n" + "TimeKeyWord=<i><b>" + toukoubi + "</b>\r\n"
        + "TimePosition=0\r\n" + comment
        + "[AAA! BBS \x83\x5e\x83\x43\x83\x76 A]\r\n" // タイプ
          "ArticleDivision=<hr>\x08<hr>\x08<hr>\x08\r\n"
          "ArticleKeyWord=<blockquote>\x08\r\n"
          "BqCheck=1\r\n"
          "TimeKeyWord=<font size=-1>"
        + spaceToukoubiColon + "\r\n" + "TimePosition=0\r\n" + comment
        + "[\x82\xed\x82\xa2\x82\xc7\x82\xcb\x82\xc1\x82\xc6]\r\n" // わいどねっと
          "ArticleDivision=<hr size=\"4\">\x08<hr>\x08<hr>\x08\r\n"
          "ArticleKeyWord=<blockquote>\x08\r\n"
          "BqCheck=1\r\n"
          "TimeKeyWord=<i>\r\n"
          "TimePosition=1\r\n"
        + comment;
}();

} // namespace

class TestListFiles : public QObject
{
    Q_OBJECT

private slots:
    void splitListLines_data();
    void splitListLines();
    void numbers_data();
    void numbers();
    void groupedCounts_data();
    void groupedCounts();
    void saturation();
    void formatPosition_data();
    void formatPosition();

    void defaultTypeListBytes();
    void defaultTypeListReadsBack();
    void defaultSettingsBytes();

    void settingsReading_data();
    void settingsReading();
    void settingsRoundTrip();

    void bbsLoading_data();
    void bbsLoading();
    void bbsRoundTrip();
    void titlesBeyondCp932_data();
    void titlesBeyondCp932();
    void bbsListWrittenBackByteIdentical_data();
    void bbsListWrittenBackByteIdentical();
    void pageEncodingLine();

    void typeLoading_data();
    void typeLoading();
    void typeRoundTrip();
    void typeWriting_data();
    void typeWriting();
    void findBbsTypeTakesTheLater();

    void unrepresentableCharacterKeepsTheRest();
    void loadStoresFromDisk();
    void unreadableFileLeavesStores();
    void typeListBehindAByteOrderMark();
    void failedWriteIsReported();
};

void TestListFiles::splitListLines_data()
{
    // A line ends at CR, with a directly following LF taken as part of the same end. A bare LF is
    // ordinary text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Empty text gives no lines at all, not one empty line, in keeping with the rule that a final
    // line end adds nothing.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("crlf, final end adds nothing") << u"a\r\nb\r\n"_s << QStringList { u"a"_s, u"b"_s };
    QTest::newRow("no final end") << u"a\r\nb"_s << QStringList { u"a"_s, u"b"_s };
    QTest::newRow("lone cr ends a line") << u"a\rb\r"_s << QStringList { u"a"_s, u"b"_s };
    // LF has to survive here because stored comments and list entries use it for their inner line
    // breaks; splitting on it would cut a comment in two.
    QTest::newRow("lone lf stays") << u"a\nb\r\nc\n"_s << QStringList { u"a\nb"_s, u"c\n"_s };
    // Traced from the left: CR LF ends "a", the next CR LF ends an empty line, the lone CR ends
    // another, and the last CR LF ends the third empty one.
    QTest::newRow("blank lines") << u"a\r\n\r\n\r\r\n"_s << QStringList { u"a"_s, u""_s, u""_s, u""_s };
    QTest::newRow("cr then crlf") << u"a\r\r\nb"_s << QStringList { u"a"_s, u""_s, u"b"_s };
}

void TestListFiles::splitListLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitListLines(text), lines);
}

void TestListFiles::numbers_data()
{
    // The two parsers differ in what may follow the number. The leading one takes the number at
    // the front and ignores the rest, while the whole one gives 0 unless only blanks surround it,
    // so "150abc" is 150 for one and 0 for the other.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("leading"); // ParseLeadingNumber, held in 16 bits
    QTest::addColumn<int>("whole"); // ParseWholeNumber, held in 16 bits
    QTest::newRow("plain") << "120" << 120 << 120;
    QTest::newRow("blanks around") << "  12  " << 12 << 12;
    QTest::newRow("letters behind") << "150abc" << 150 << 0;
    QTest::newRow("letters only") << "abc" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("two numbers") << "1 2" << 1 << 0;
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and -1.5 and -2.5 both give
    // -2. Only exact halves do this: 2.51 goes up to 3.
    QTest::newRow("2.5 to even") << "2.5" << 2 << 2;
    QTest::newRow("3.5 to even") << "3.5" << 4 << 4;
    QTest::newRow("120.5") << "120.5" << 120 << 120;
    QTest::newRow("121.5") << "121.5" << 122 << 122;
    QTest::newRow("-1.5") << "-1.5" << -2 << -2;
    QTest::newRow("-2.5") << "-2.5" << -2 << -2;
    QTest::newRow("2.51 up") << "2.51" << 3 << 3;
    QTest::newRow(".5 counts") << ".5" << 0 << 0;
    QTest::newRow(".7 counts") << ".7" << 1 << 1;
    QTest::newRow("trailing point") << "5." << 5 << 5;
    QTest::newRow("plus sign") << "+7" << 7 << 7;
    QTest::newRow("sign then blank") << "- 5" << 0 << 0;
    QTest::newRow("point alone") << "." << 0 << 0;
    // The leading parser stops at the letter and gives 1, and the whole one rejects the text. A
    // general text-to-double routine would read 1000 here.
    QTest::newRow("no exponent") << "1e3" << 1 << 0;
    // Only the ordinary space counts as a blank. The ideographic space and the tab make both
    // parsers give 0, and so does a full-width digit.
    QTest::newRow("ideographic space is no blank") << u"\u30005"_s << 0 << 0;
    QTest::newRow("tab is no blank") << "\t5" << 0 << 0;
    QTest::newRow("full-width digit") << u"\uFF15"_s << 0 << 0;
    QTest::newRow("above 16 bits") << "40000" << 32767 << 32767;
    QTest::newRow("below 16 bits") << "-40000" << -32768 << -32768;
    // 400 nines lie far above the largest double, about 1.8e308, yet must end at the limit like
    // any other large number and not turn into 0 or an error.
    QTest::newRow("hundreds of digits") << QString(400, u'9') << 32767 << 32767;
    QTest::newRow("tiny fraction") << u"0."_s + QString(400, u'0') + u"1"_s << 0 << 0;
}

void TestListFiles::groupedCounts_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << qint64(0) << u"0"_s;
    QTest::newRow("three digits") << qint64(999) << u"999"_s;
    QTest::newRow("four digits") << qint64(1000) << u"1,000"_s;
    QTest::newRow("a million") << qint64(1000000) << u"1,000,000"_s;
    QTest::newRow("negative") << qint64(-1234567) << u"-1,234,567"_s;
}

void TestListFiles::groupedCounts()
{
    QFETCH(qint64, count);
    QFETCH(QString, shown);
    QCOMPARE(GroupedCount(count), shown);
}

void TestListFiles::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, leading);
    QFETCH(int, whole);
    // The casts to int match the column type, since QCOMPARE wants both sides to have the same
    // type.
    QCOMPARE(int(SaturateTo16(ParseLeadingNumber(text))), leading);
    QCOMPARE(int(SaturateTo16(ParseWholeNumber(text))), whole);
}

void TestListFiles::saturation()
{
    QCOMPARE(SaturateTo32(3e9), std::numeric_limits<qint32>::max());
    QCOMPARE(SaturateTo32(-3e9), std::numeric_limits<qint32>::min());
    // The half is resolved towards the even 2147483646. Rounding away from zero would give
    // 2147483647, which is the limit itself and would hide the difference.
    QCOMPARE(SaturateTo32(2147483646.5), 2147483646);
    QCOMPARE(SaturateTo32(ParseLeadingNumber(QString(400, u'9'))), std::numeric_limits<qint32>::max());
    // Comparisons with NaN are false, so a clamp made of less-than and greater-than tests alone
    // would let it through to the integer conversion. It must come out as 0.
    QCOMPARE(SaturateTo16(std::nan("")), qint16(0));
}

void TestListFiles::formatPosition_data()
{
    // Positions are written with their fraction and without an exponent, and negative zero loses
    // its sign. No 16-bit limit applies on writing: 40000 is written whole, although the settings
    // reader would hold it at 32767.
    QTest::addColumn<double>("twips");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << 11287.5 << "11287.5";
    QTest::newRow("negative") << -120.0 << "-120";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative half") << -7.5 << "-7.5";
    QTest::newRow("small fraction, no exponent") << 0.00001 << "0.00001";
    QTest::newRow("beyond 16 bits kept") << 40000.0 << "40000";
}

void TestListFiles::formatPosition()
{
    QFETCH(double, twips);
    QFETCH(QString, text);
    QCOMPARE(FormatPosition(twips), text);
}

void TestListFiles::defaultTypeListBytes()
{
    const QByteArray bytes = DefaultTypeListFileBytes();
    QCOMPARE(bytes, ExpectedDefaultTypeList);
    // Four types with seven lines each make 28. The bare LF inside each comment does not count.
    QCOMPARE(bytes.count("\r\n"), 28);

    QTemporaryDir dir;
    // The file writer must put out the same bytes as the in-memory version, with no change of line
    // ends by the file layer. The directory is removed when dir goes out of scope.
    QVERIFY(WriteDefaultTypeListFile(dir.path()));
    QCOMPARE(ReadBytes(dir.filePath(TypeListFileName)), ExpectedDefaultTypeList);
}

void TestListFiles::defaultTypeListReadsBack()
{
    BbsTypeList types;
    ReadTypeListText(Cp932::Decode(ExpectedDefaultTypeList), types);
    // Four types occupy positions 1 to 4, in the order of the file.
    QCOMPARE(types.count(), 4);
    const QString comment = u"設定時期：\r\n1999/01"_s;
    const BbsTypeRecord &tcup = types.at(1);
    QCOMPARE(tcup.TypeName, u"tcup"_s);
    // Three entries, not four: the backspace after the last one closes it and does not open an
    // empty entry.
    QCOMPARE(tcup.ArticleDivision, (QStringList { u"<hr>"_s, u"<hr>"_s, u"<hr>"_s }));
    QCOMPARE(tcup.ArticleKeyWord, QStringList { u"<blockquote>"_s });
    QCOMPARE(tcup.BqCheck, u"0"_s);
    QCOMPARE(tcup.TimeKeyWord, u"<font size=\"2\">\u3000投稿日："_s);
    QCOMPARE(tcup.Comment, comment);
    QCOMPARE(types.at(2).ArticleDivision, (QStringList { u"<hr size=5>"_s, u"<hr size=5>"_s, u"<hr>"_s }));
    QCOMPARE(types.at(2).TimeKeyWord, u"<i><b>投稿日</b>"_s);
    QCOMPARE(types.at(3).TypeName, u"AAA! BBS タイプ A"_s);
    QCOMPARE(types.at(3).BqCheck, u"1"_s);
    const BbsTypeRecord &wide = types.at(4);
    QCOMPARE(wide.TypeName, u"わいどねっと"_s);
    QCOMPARE(wide.ArticleDivision, (QStringList { u"<hr size=\"4\">"_s, u"<hr>"_s, u"<hr>"_s }));
    QCOMPARE(wide.TimeKeyWord, u"<i>"_s);
    QCOMPARE(wide.TimePosition, qint16(1));
    QCOMPARE(wide.Comment, comment);
}

void TestListFiles::defaultSettingsBytes()
{
    // The half-width katakana in the path take one byte each in CP932, so the eight characters
    // become eight bytes. A conversion that widened them to full-width forms would name another
    // folder.
    const QByteArray expected = "[Settings]\r\n"
                                "SaveWindowPosition=1\r\n"
                                "WindowLeft=11287.5\r\n"
                                "WindowTop=-120\r\n"
                                "ShowBindLog=1\r\n"
                                "LogHistory=10\r\n"
                                "DefaultDirectory=C:\\WINDOWS\\\xc3\xde\xbd\xb8\xc4\xaf\xcc\xdf\r\n"
                                "AutoDelete=0\r\n";
    // The left edge comes first in this call and the top edge second. SettingsFileBytes takes them
    // the other way round, so mind the order when copying one call to the other.
    QCOMPARE(DefaultSettingsFileBytes(11287.5, -120, u"C:\\WINDOWS\\ﾃﾞｽｸﾄｯﾌﾟ"_s), expected);

    // Read back, the first-start file opens the window at the centred position it names.
    const Stores stores = LoadText(Cp932::Decode(expected), {}, {});
    const Settings &s = stores.settings;
    QCOMPARE(s.SaveWindowPosition, qint16(1));
    // The text 11287.5 is kept in the file but becomes a 16-bit integer on reading, and the half
    // goes to the even 11288.
    QCOMPARE(s.WindowLeft, qint16(11288));
    QCOMPARE(s.WindowTop, qint16(-120));
    QCOMPARE(s.ShowBindLog, qint16(1));
    QCOMPARE(s.LogHistory, qint16(10));
    QCOMPARE(s.DefaultDirectory, u"C:\\WINDOWS\\ﾃﾞｽｸﾄｯﾌﾟ"_s);
    QCOMPARE(s.AutoDelete, qint16(0));
    // The first-start file has no serial keys, so these two values come from ApplyDefaults and not
    // from the text.
    QCOMPARE(s.SerialMode, u"0"_s);
    QCOMPARE(s.SerialByteSize, qint16(50));
}

void TestListFiles::settingsReading_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Settings>("expected");

    Settings defaults; // what loading gives for a file that holds only "[Settings]"
    defaults.SerialMode = u"0"_s;
    defaults.SerialArticleSize = 50;
    defaults.OutputArticleSize = 25;
    defaults.SerialByteSize = 50;
    defaults.OutputByteSize = 25;
    defaults.SerialNameRule = u"20"_s;

    QTest::newRow("section only") << u"[Settings]\r\n"_s << defaults;
    QTest::newRow("empty file") << QString() << defaults;

    // 120.5 goes down to 120 and 121.5 up to 122, both to the even side.
    Settings s = defaults;
    s.WindowTop = 120;
    s.WindowLeft = 122;
    QTest::newRow("window edges to even") << u"WindowTop=120.5\r\nWindowLeft=121.5\r\n"_s << s;

    // Just the first = parts key from value, so the password keeps its own = and its blanks at
    // both ends. For the number the blanks are ignored, and " 5 " replaces the earlier 3.
    s = defaults;
    s.LogHistory = 5;
    s.PassWord = u" sec=ret "_s;
    QTest::newRow("later key wins, text kept whole")
        << u"[Settings]\r\nLogHistory=3\r\nPassWord= sec=ret \r\nLogHistory= 5 \r\n"_s << s;

    // ShowBindLog is read as a whole number, so 1x gives 0, while AutoDelete takes the leading 1.
    // Changing the parser of either field would show here.
    s = defaults;
    s.AutoDelete = 1;
    QTest::newRow("whole number with letters reads 0, leading number does not")
        << u"ShowBindLog=1x\r\nAutoDelete=1x\r\nSaveWindowPosition=yes\r\n"_s << s;

    // The settings hold SerialByteSize in 16 bits, so 100000 stops at 32767. The field of the same
    // name in a board record is 32 bits wide and would keep it.
    s = defaults;
    s.SerialByteSize = 32767;
    s.WindowLeft = 32767;
    QTest::newRow("16-bit saturation") << u"SerialByteSize=100000\r\nWindowLeft=40000.5\r\n"_s << s;

    // A key in another case, or with a blank before it, is not recognised. The last two lines are
    // recognised, but their empty and zero values are then replaced by the defaults "0" and 50.
    s = defaults;
    QTest::newRow("keys compared exactly at line start")
        << u"logHistory=4\r\n LogHistory=4\r\nSerialMode=\r\nSerialArticleSize=0\r\n"_s << s;
}

void TestListFiles::settingsReading()
{
    QFETCH(QString, file);
    QFETCH(Settings, expected);
    QCOMPARE(LoadText(file, {}, {}).settings, expected);
}

void TestListFiles::settingsRoundTrip()
{
    Settings s;
    s.SaveWindowPosition = 1;
    s.WindowTop = 1; // replaced by the position given to the writer
    s.WindowLeft = 2;
    s.ShowBindLog = 1;
    s.LogHistory = 10;
    s.DefaultDirectory = u"/home/さくら/ログ"_s;
    s.AutoDelete = 1;
    s.ExtensionPreference = 1;
    s.SerialMode = u"1"_s;
    s.SerialArticleSize = 40;
    s.OutputArticleSize = 20;
    s.SerialByteSize = 60;
    s.OutputByteSize = 30;
    s.SerialNameRule = u"13"_s;
    s.PassWord = u"pa=ss word"_s;

    // Here the top edge is the first position and the left edge the second. They take the place of
    // the edges held in the settings, and the fraction is written out.
    const QByteArray bytes = SettingsFileBytes(s, 1800.5, -45);
    // Splitting at LF leaves the CR on each line and adds an empty seventeenth piece after the
    // final LF.
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 17); // sixteen lines, each ending in CR LF
    QCOMPARE(lines.at(2), "WindowTop=1800.5\r");
    QCOMPARE(lines.at(3), "WindowLeft=-45\r");
    QCOMPARE(lines.at(15), "PassWord=pa=ss word\r");

    Settings expected = s;
    // Only the edges differ after the round trip: 1800.5 is read as the even 1800, and -45 comes
    // back as it is.
    expected.WindowTop = 1800;
    expected.WindowLeft = -45;
    QCOMPARE(LoadText(Cp932::Decode(bytes), {}, {}).settings, expected);
}

void TestListFiles::bbsLoading_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<BbsList>("expected");

    // A key before the first section has no board to belong to, so it is dropped and opens no
    // board.
    BbsList list;
    QTest::newRow("no sections") << u"BbsTitle=orphan\r\n\r\n"_s << list;

    // Equal names are not merged; each section header opens a new board. A row takes a copy of
    // list, which is why it can be cleared and filled again for the next one.
    list.clear();
    list.append(DefaultBoard(u"a"_s));
    list.append(DefaultBoard(u"a"_s));
    QTest::newRow("sections without keys, same name twice") << u"[a]\r\n[a]\r\n"_s << list;

    // The expected list is still that of the row above: zeros and empty texts in the file give the
    // same boards as leaving the keys out.
    QTest::newRow("stored zeros and empty texts never survive")
        << u"[a]\r\nMakeSerial=\r\nSerialMode=\r\nSerialArticleSize=0\r\nOutputArticleSize=0\r\n"
           u"SerialByteSize=0\r\nOutputByteSize=0\r\nSerialNameRule=\r\n[a]\r\n"_s
        << list;

    list.clear();
    BbsRecord b = DefaultBoard(u"b"_s);
    b.Comment = u"line 1\r\nline 2"_s;
    b.MakeSerial = u"1"_s;
    // The comma expression appends the board first and then yields the list, so the row receives
    // the filled list.
    QTest::newRow("comment lf becomes crlf, next line read")
        << u"[b]\r\nComment=line 1\nline 2\r\nMakeSerial=1\r\n"_s << (list.append(b), list);

    list.clear();
    b = DefaultBoard(u"b"_s);
    b.Comment = u"a"_s;
    b.MakeSerial = u"1"_s;
    // The CR alone ends the comment, so MakeSerial is read as a key of its own. Had it been an LF,
    // the rest would have become part of the comment. The last line needs no line end.
    QTest::newRow("lone cr ends the comment line")
        << u"[b]\r\nComment=a\rMakeSerial=1"_s << (list.append(b), list);

    // 150KB gives 150, 2.5 goes to 2 and 3.5 to 4. The text abc reads as 0, which then becomes the
    // default, so OutputByteSize is left as DefaultBoard sets it.
    list.clear();
    b = DefaultBoard(u"c"_s);
    b.SerialByteSize = 150;
    b.SerialArticleSize = 2;
    b.OutputArticleSize = 4;
    QTest::newRow("leading numbers, half to even")
        << u"[c]\r\nSerialByteSize=150KB\r\nOutputByteSize=abc\r\nSerialArticleSize=2.5\r\nOutputArticleSize=3.5\r\n"_s
        << (list.append(b), list);

    // Article counts are held in 16 bits and byte sizes in 32, so 70000 fits as a byte size while
    // 99999 stops at 32767. The negative limit stays, since defaults replace zero and not negative
    // values.
    list.clear();
    b = DefaultBoard(u"d"_s);
    b.SerialArticleSize = 32767;
    b.OutputArticleSize = -32768;
    b.SerialByteSize = 2147483647;
    b.OutputByteSize = 70000;
    QTest::newRow("saturated to the field's width")
        << u"[d]\r\nSerialArticleSize=99999\r\nOutputArticleSize=-99999\r\n"
           u"SerialByteSize=99999999999\r\nOutputByteSize=70000\r\n"_s
        << (list.append(b), list);

    // A line that starts with [ opens a section whatever it ends with; the name is the rest
    // without its last character. So [xy gives x, and a lone [ gives an empty name but still a
    // board that receives the title after it.
    list.clear();
    b = DefaultBoard(QString());
    b.BbsTitle = u"kept"_s;
    list.append(b);
    b = DefaultBoard(QString());
    list.append(b);
    b = DefaultBoard(u"x"_s);
    list.append(b);
    QTest::newRow("lone [ and [] give empty names, name loses its last character")
        << u"[\r\nBbsTitle=kept\r\n[]\r\n[xy\r\n"_s << list;

    // The lower-case bbstype is an unknown key, so it neither sets the type nor disturbs the later
    // BbsType.
    list.clear();
    b = DefaultBoard(u"e"_s);
    b.BbsTitle = u"second"_s;
    b.BbsType = u"tcup"_s;
    QTest::newRow("later key wins, unknown and blank lines skipped")
        << u"junk\r\n[e]\r\nBbsTitle=first\r\n\r\nColour=red\r\nbbstype=x\r\nBbsType=tcup\r\nBbsTitle=second\r\n\r\n"_s
        << (list.append(b), list);

    // Board g has two encoding lines and the later one wins, even though the program knows the
    // first and not the second. Board h has its key in lower case, which counts as none.
    list.clear();
    b = DefaultBoard(u"f"_s);
    b.PageEncoding = u"EUC-JP"_s;
    list.append(b);
    b = DefaultBoard(u"g"_s);
    b.PageEncoding = u"utf8"_s; // no name the program knows: kept as it stands
    list.append(b);
    b = DefaultBoard(u"h"_s);
    list.append(b);
    QTest::newRow("page encodings, known or not; none is the default")
        << u"[f]\r\nPageEncoding=EUC-JP\r\n[g]\r\nPageEncoding=UTF-8\r\nPageEncoding=utf8\r\n[h]\r\n"
           u"pageencoding=UTF-8\r\n"_s
        << list;
}

void TestListFiles::bbsLoading()
{
    QFETCH(QString, file);
    QFETCH(BbsList, expected);
    const BbsList loaded = LoadText({}, file, {}).bbsList;
    // The count goes first because a failed QCOMPARE leaves the function, so the loop does not ask
    // for a board past the end. Comparing board by board lets toString show the one that differs.
    QCOMPARE(loaded.count(), expected.count());
    for (qsizetype i = 1; i <= expected.count(); ++i)
        QCOMPARE(loaded.at(i), expected.at(i));
}

void TestListFiles::bbsRoundTrip()
{
    BbsList list;
    BbsRecord b;
    b.RegisteredName = u"雑談板"_s;
    b.BbsTitle = u"雑談 BBS"_s;
    b.BbsType = u"AAA! BBS タイプ A"_s;
    b.InputDirName = u"/home/u/保存"_s;
    b.OutputFileName = u"/home/u/出力/zatsudan.html"_s;
    b.Comment = u"一行目\r\n二行目\r\n"_s;
    b.MakeSerial = u"1"_s;
    b.SerialMode = u"11"_s;
    b.SerialArticleSize = 30;
    b.OutputArticleSize = 10;
    b.SerialByteSize = 100000;
    b.OutputByteSize = 2000000;
    b.SerialNameRule = u"03"_s;
    list.append(b);
    b.RegisteredName = u"雑談板"_s; // the same name twice stays twice
    b.Comment.clear();
    // A negative size must come back unchanged; defaults would replace it only if it were zero.
    b.SerialByteSize = -5;
    list.append(b);

    const QByteArray bytes = BbsListFileBytes(list);
    // Two boards of thirteen lines, a name and twelve keys, make 26. Comment breaks are stored as
    // bare LF and so are not counted, and no encoding line is written for boards without one.
    QCOMPARE(bytes.count("\r\n"), 26);
    QVERIFY(bytes.contains(
        "\r\nComment=\x88\xea\x8d\x73\x96\xda\n\x93\xf1\x8d\x73\x96\xda\n\r\nMakeSerial=1\r\n"));
    QVERIFY(bytes.contains("\r\nSerialByteSize=100000\r\n"));
    QCOMPARE(LoadText({}, Cp932::Decode(bytes), {}).bbsList, list);
    // No boards means an empty file, without any header line.
    QCOMPARE(BbsListFileBytes(BbsList()), QByteArray());
}

void TestListFiles::titlesBeyondCp932_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line"); // as written
    QTest::addColumn<bool>("marked"); // the section says its title holds references
    QTest::newRow("a UTF-8 board's title: references for just what CP932 cannot hold")
        << u"Café 鉄道🚃の話題"_s << u"BbsTitle=Caf&#233; 鉄道&#128643;の話題"_s << true;
    QTest::newRow("plain \"&#\" text beside such a character comes back too")
        << u"R&D &#233; 🚃"_s << u"BbsTitle=R&#38;D &#38;#233; &#128643;"_s << true;
    QTest::newRow("a title CP932 holds is written as it stands")
        << u"雑談 BBS ～"_s << u"BbsTitle=雑談 BBS ～"_s << false;
    QTest::newRow("and so is plain \"&#\" text in one, read back as text")
        << u"Caf&#233; &amp;"_s << u"BbsTitle=Caf&#233; &amp;"_s << false;
}

// A title stays readable in bbs.lst and comes back as it was; one CP932 holds is written, and an
// old file read, exactly as before.
void TestListFiles::titlesBeyondCp932()
{
    QFETCH(QString, title);
    QFETCH(QString, line);
    QFETCH(bool, marked);
    BbsList list;
    BbsRecord b;
    b.RegisteredName = u"板"_s;
    b.BbsTitle = title;
    list.append(b);
    const QByteArray bytes = BbsListFileBytes(list);
    QVERIFY(!bytes.contains('?'));
    const QStringList lines = Cp932::Decode(bytes).split(u"\r\n"_s);
    QCOMPARE(lines.at(1), line);
    QCOMPARE(lines.contains(u"BbsTitleReferences=1"_s), marked);
    BbsList read;
    ReadBbsListText(Cp932::Decode(bytes), read);
    QCOMPARE(read.at(1).BbsTitle, title);
    // The written line in a file without the mark (an old one) reads as it stands.
    ReadBbsListText(u"[板]\r\n"_s + line + u"\r\n"_s, read);
    QCOMPARE(read.at(1).BbsTitle, line.sliced(9));
}

// bbs.lst files as the program has always written them come back byte for byte, whatever
// bytes they hold; so do those with the encoding line.
void TestListFiles::bbsListWrittenBackByteIdentical_data()
{
    QTest::addColumn<QByteArray>("file");
    // The comment is passed as it stands in the file, with bare LF for its breaks. The name fills
    // every %1: header, title and both paths.
    const auto section = [](const QString &name, const QString &type, const QString &comment,
                             const QString &serial) -> QString {
        return u"[%1]\r\nBbsTitle=%1\r\nBbsType=%2\r\nInputDirName=C:\\WINDOWS\\ﾃﾞｽｸﾄｯﾌﾟ\\%1\r\n"
               "OutputFileName=C:\\WINDOWS\\ﾃﾞｽｸﾄｯﾌﾟ\\%1\\%1.html\r\nComment=%3\r\n"_s.arg(
                   name, type, comment)
            + serial;
    };
    // Sizes are not zero and no serial text is empty, because loading would put defaults in their
    // place and the file written back would differ. "00" and "0" are texts and stay as they are.
    const QString plain = u"MakeSerial=0\r\nSerialMode=00\r\nSerialArticleSize=50\r\nOutputArticleSize=25\r\n"
                          "SerialByteSize=100\r\nOutputByteSize=50\r\nSerialNameRule=20\r\n"_s;
    const QString serial
        = u"MakeSerial=1\r\nSerialMode=11\r\nSerialArticleSize=30\r\nOutputArticleSize=10\r\n"
          "SerialByteSize=200\r\nOutputByteSize=80\r\nSerialNameRule=03\r\n"_s;
    const QByteArray twoBoards
        = Cp932::Encode(QString(section(u"あやしいわーるど＠はるな"_s, u"AAA! BBS タイプ A"_s,
                                    u"過去ログは毎月\n整理すること\n"_s, serial)
            + section(u"雑談掲示板"_s, u"tcup"_s, QString(), plain)));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("two boards, one comment of two lines") << twoBoards;
    QTest::newRow("a board without a type yet")
        << Cp932::Encode(section(u"新しい板"_s, QString(), QString(), plain));
    // A path in another code page keeps its bytes through the lossless codec.
    QByteArray foreign = twoBoards;
    // Only the second board has an empty comment, so one line changes. The byte 82 normally starts
    // a two-byte character, but CR follows; a decoder that swallowed the CR as its second byte
    // would lose the end of the line.
    foreign.replace("Comment=\r\n", "Comment=\x80\xa0\xfd\x82\r\n");
    QTest::newRow("bytes that are no CP932") << foreign;
    // The third encoding is one the program does not know. It must be written back as read, not
    // dropped or replaced by the default.
    QTest::newRow("boards with page encodings, one unknown") << twoBoards
            + Cp932::Encode(
                QString(section(u"EUC板"_s, u"tcup"_s, QString(), plain) + u"PageEncoding=EUC-JP\r\n"_s
                    + section(u"UTF板"_s, u"tcup"_s, QString(), plain) + u"PageEncoding=UTF-8\r\n"_s
                    + section(u"謎板"_s, u"tcup"_s, QString(), plain) + u"PageEncoding=ISO-2022-JP\r\n"_s));
}

void TestListFiles::bbsListWrittenBackByteIdentical()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(fixtures::WriteBytes(dir.filePath(BbsListFileName), file));
    Stores stores;
    // Only the board list exists in this directory, so this also shows that absent settings and
    // type files do not make loading fail.
    QVERIFY(LoadStores(dir.path(), stores));
    QVERIFY(WriteBbsListFile(dir.path(), stores.bbsList));
    // Compared as spaced hex so that a difference in bytes that cannot be printed is readable in
    // the failure.
    QCOMPARE(ReadBytes(dir.filePath(BbsListFileName)).toHex(' '), file.toHex(' '));
}

// The encoding line follows the serial name rule, only when the board has one.
void TestListFiles::pageEncodingLine()
{
    BbsList list;
    list.append(DefaultBoard(u"a"_s));
    BbsRecord b = DefaultBoard(u"b"_s);
    b.PageEncoding = StoredPageEncoding(TextEncoding::Utf8);
    list.append(b);
    b = DefaultBoard(u"c"_s);
    // CP932 is the default, so it is stored as no encoding and board c gets no line. That is why
    // just one of the three boards adds a PageEncoding line below.
    b.PageEncoding = StoredPageEncoding(TextEncoding::Cp932);
    list.append(b);
    const QByteArray bytes = BbsListFileBytes(list);
    QCOMPARE(bytes.count("PageEncoding="), 1);
    QVERIFY(bytes.contains("SerialNameRule=20\r\nPageEncoding=UTF-8\r\n[c]\r\n"));
    QCOMPARE(LoadText({}, Cp932::Decode(bytes), {}).bbsList, list);

    // A board without an encoding counts as CP932, and so does one that names Shift_JIS. A name
    // that is not known gives nullopt instead, so callers can tell it from the default.
    QCOMPARE(PageEncodingOf(list.at(1)), TextEncoding::Cp932);
    QCOMPARE(PageEncodingOf(list.at(2)), TextEncoding::Utf8);
    b.PageEncoding = u"Shift_JIS"_s; // written by hand: the default, kept as written
    QCOMPARE(PageEncodingOf(b), TextEncoding::Cp932);
    b.PageEncoding = u"ISO-2022-JP"_s;
    QCOMPARE(PageEncodingOf(b), std::nullopt);
}

void TestListFiles::typeLoading_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<BbsTypeList>("expected");

    BbsTypeList list;
    BbsTypeRecord t = DefaultType(u"t"_s);
    t.ArticleDivision = QStringList { u"<hr>"_s, u""_s, u"<hr>"_s };
    // Each backspace closes an entry, even one without text, so three of them give three entries.
    // Skipping the empty one would move the third division into second place.
    QTest::newRow("empty entry between two BS")
        << u"[t]\r\nArticleDivision=<hr>\b\b<hr>\b\r\n"_s << (list.append(t), list);

    list.clear();
    t = DefaultType(u"t"_s);
    t.ArticleKeyWord = QStringList { u"<a\r\nb>"_s, u"tail"_s };
    // The closing backspace may be missing at the end: what follows the last one is still an
    // entry. The LF within an entry becomes CR LF, as it does in comments.
    QTest::newRow("lf in entry, text after the last BS is a last entry")
        << u"[t]\r\nArticleKeyWord=<a\nb>\btail\r\n"_s << (list.append(t), list);

    list.clear();
    t = DefaultType(u"t"_s);
    t.ArticleDivision = QStringList { u"new"_s };
    // The second line starts the list afresh. Appending would give a, b and new.
    QTest::newRow("a second list line replaces the first")
        << u"[t]\r\nArticleDivision=a\bb\b\r\nArticleDivision=new\b"_s << (list.append(t), list);

    list.clear();
    list.append(DefaultType(QString()));
    list.append(DefaultType(QString()));
    list.append(DefaultType(u"x"_s));
    // An empty BqCheck is treated like a missing one. The name loses its last character here too,
    // whatever it is, so [x? gives x.
    QTest::newRow("[] and lone [ give empty names; BqCheck missing or empty reads 1")
        << u"[]\r\nBqCheck=\r\n[\r\n[x?"_s << list;

    list.clear();
    t = DefaultType(u"p"_s);
    t.TimePosition = 0;
    list.append(t);
    t = DefaultType(u"q"_s);
    t.TimePosition = 2;
    list.append(t);
    t = DefaultType(u"r"_s);
    t.TimePosition = 32767;
    list.append(t);
    t = DefaultType(u"s"_s);
    t.TimePosition = 1;
    list.append(t);
    // "after" has no number in front and gives 0, 2.5 goes to the even 2, and 70000 stops at the
    // 16-bit limit of 32767.
    QTest::newRow("TimePosition: letters 0, 2.5 even, saturated, blanks allowed")
        << u"[p]\r\nTimePosition=after\r\n[q]\r\nTimePosition=2.5\r\n[r]\r\nTimePosition=70000\r\n"
           u"[s]\r\nTimePosition= 1 \r\n"_s
        << list;

    list.clear();
    t = DefaultType(u"u"_s);
    t.BqCheck = u"0"_s;
    t.TimeKeyWord = u"<i>"_s;
    t.Comment = u"a\r\nb"_s;
    // The BqCheck before [u] has no type to belong to; the 0 expected here comes from the line
    // inside the section.
    QTest::newRow("lines before the first section, unknown keys and blank lines skipped")
        << u"BqCheck=0\r\n\r\n[u]\r\nFoo=1\r\n\r\nBqCheck=0\r\nTimeKeyWord=<i>\r\nComment=a\nb\r\n"_s
        << (list.append(t), list);
}

void TestListFiles::typeLoading()
{
    QFETCH(QString, file);
    QFETCH(BbsTypeList, expected);
    const BbsTypeList loaded = LoadText({}, {}, file).bbsTypeList;
    QCOMPARE(loaded.count(), expected.count());
    for (qsizetype i = 1; i <= expected.count(); ++i)
        QCOMPARE(loaded.at(i), expected.at(i));
}

void TestListFiles::typeRoundTrip()
{
    BbsTypeList list;
    BbsTypeRecord t;
    t.TypeName = u"自作 BBS"_s;
    t.ArticleDivision = QStringList { u"<hr>\r\n<!-- a -->"_s, u""_s, u"<hr size=\"1\">"_s };
    t.ArticleKeyWord = QStringList { u"<b>\u3000名前</b>"_s, u"<dl>"_s };
    t.BqCheck = u"0"_s;
    t.TimeKeyWord = u"日時："_s;
    t.TimePosition = -3;
    t.Comment = u"説明\r\n\r\n終わり"_s;
    list.append(t);
    // An empty list is written as a key without text and must come back as a list of no entries,
    // not as one with a single empty entry.
    list.append(DefaultType(u"empty lists"_s));

    const QByteArray bytes = TypeListFileBytes(list);
    // Two types of seven lines each. The CR LF in the first division and in the comment turn into
    // LF on writing and add nothing to the count.
    QCOMPARE(bytes.count("\r\n"), 14);
    QCOMPARE(LoadText({}, {}, Cp932::Decode(bytes)).bbsTypeList, list);
    QCOMPARE(TypeListFileBytes(BbsTypeList()), QByteArray());
}

void TestListFiles::typeWriting_data()
{
    QTest::addColumn<BbsTypeRecord>("type");
    QTest::addColumn<QByteArray>("bytes");

    // The writer puts out what the record holds: BqCheck stays empty here, as defaults belong to
    // loading.
    BbsTypeRecord t;
    t.TypeName = u"n"_s;
    QTest::newRow("empty lists and texts")
        << t
        << QByteArray("[n]\r\nArticleDivision=\r\nArticleKeyWord=\r\nBqCheck=\r\n"
                      "TimeKeyWord=\r\nTimePosition=0\r\nComment=\r\n");
    t.ArticleDivision = QStringList { u"a\rb"_s, u"c\r\nd"_s };
    t.Comment = u"x\ry\r\nz"_s;
    t.TimePosition = -1;
    // A CR inside a value would end the line when read back, so CR LF is reduced to LF and a lone
    // CR is left out, joining a and b. The expected literal is split after \x08 because c is a hex
    // digit and would otherwise be taken into the escape.
    QTest::newRow("lone cr dropped, crlf stored as lf")
        << t
        << QByteArray("[n]\r\nArticleDivision=ab\x08"
                      "c\nd\x08\r\nArticleKeyWord=\r\nBqCheck=\r\n"
                      "TimeKeyWord=\r\nTimePosition=-1\r\nComment=xy\nz\r\n");
}

void TestListFiles::typeWriting()
{
    QFETCH(BbsTypeRecord, type);
    QFETCH(QByteArray, bytes);
    BbsTypeList list;
    list.append(type);
    QCOMPARE(TypeListFileBytes(list), bytes);
}

void TestListFiles::findBbsTypeTakesTheLater()
{
    BbsTypeList types;
    ReadTypeListText(u"[a]\r\nBqCheck=0\r\n[b]\r\n[a]\r\nBqCheck=1\r\n"_s, types);
    // The position is counted from 1, so the second [a] is 3. With equal names the later section
    // is the one in force, as with repeated keys.
    QCOMPARE(FindBbsType(types, u"a"_s), std::optional<qsizetype>(3));
    QCOMPARE(FindBbsType(types, u"b"_s), std::optional<qsizetype>(2));
    // Names are compared exactly: another case or a blank at the end finds nothing.
    QVERIFY(!FindBbsType(types, u"A"_s));
    QVERIFY(!FindBbsType(types, u"a "_s));
    QVERIFY(!FindBbsType(BbsTypeList(), QString()));
}

void TestListFiles::unrepresentableCharacterKeepsTheRest()
{
    BbsList list;
    // The character takes two UTF-16 units but gives one question mark, and the text after it, as
    // well as the keys that follow, must still be written.
    BbsRecord b = DefaultBoard(u"emoji \U0001F600 board"_s);
    b.BbsTitle = u"after"_s;
    list.append(b);
    const QByteArray bytes = BbsListFileBytes(list);
    QVERIFY(bytes.startsWith("[emoji ? board]\r\nBbsTitle=after\r\n"));
    QVERIFY(bytes.endsWith("SerialNameRule=20\r\n"));
}

void TestListFiles::loadStoresFromDisk()
{
    QTemporaryDir dir;
    Stores stores;
    stores.settings.PassWord = u"pw"_s;
    BbsRecord b = DefaultBoard(u"板"_s);
    b.BbsType = u"tcup"_s;
    stores.bbsList.append(b);
    // The top edge comes before the left one here too, so 10 is the value checked as WindowTop
    // below.
    QVERIFY(WriteSettingsFile(dir.path(), stores.settings, 10, 20));
    QVERIFY(WriteBbsListFile(dir.path(), stores.bbsList));
    QVERIFY(WriteDefaultTypeListFile(dir.path()));

    Stores loaded;
    loaded.bbsList.append(DefaultBoard(u"stale"_s)); // replaced, not added to
    QVERIFY(LoadStores(dir.path(), loaded));
    QCOMPARE(loaded.settings.PassWord, u"pw"_s);
    QCOMPARE(loaded.settings.WindowTop, qint16(10));
    // The settings were saved with no name rule set, so "20" comes from the defaults, which
    // LoadStores applies as well.
    QCOMPARE(loaded.settings.SerialNameRule, u"20"_s);
    QCOMPARE(loaded.bbsList, stores.bbsList);
    QCOMPARE(loaded.bbsTypeList.count(), 4);

    // A missing settings file takes the fallback's values.
    QVERIFY(QFile::remove(dir.filePath(SettingsFileName)));
    // The fallback is the content of a settings file as bytes, so it goes through the same
    // decoding and reading as a file on disk would.
    const QByteArray fallback = DefaultSettingsFileBytes(1, 2, u"/d"_s);
    QVERIFY(LoadStores(dir.path(), loaded, &fallback));
    QCOMPARE(loaded.settings.LogHistory, qint16(10));
    QCOMPARE(loaded.settings.DefaultDirectory, u"/d"_s);
}

void TestListFiles::unreadableFileLeavesStores()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(BbsListFileName)); // exists, but cannot be read as a file
    QVERIFY(WriteDefaultTypeListFile(dir.path()));
    Stores stores;
    stores.bbsList.append(DefaultBoard(u"kept"_s));
    QStringList unreadable;
    // The third argument is the settings fallback, absent here. The missing settings file is not
    // listed as unreadable; only a file that exists and cannot be read is.
    const IoStatus status = LoadStores(dir.path(), stores, nullptr, &unreadable);
    QVERIFY(!status);
    QVERIFY(status.message.contains(BbsListFileName));
    QCOMPARE(unreadable, QStringList { BbsListFileName });
    // A failed read leaves the boards already in memory, so a caller does not end up with an empty
    // list that it might save over the file.
    QCOMPARE(stores.bbsList.count(), 1);
    QCOMPARE(stores.bbsList.at(1).RegisteredName, u"kept"_s);
    // The files that could be read are loaded all the same.
    QCOMPARE(stores.bbsTypeList.count(), 4);
}

// The three list files share one reader: type.lst behind a UTF-8 mark keeps its first type.
void TestListFiles::typeListBehindAByteOrderMark()
{
    QTemporaryDir dir;
    QVERIFY(
        fixtures::WriteBytes(dir.filePath(TypeListFileName), "\xEF\xBB\xBF" + DefaultTypeListFileBytes()));
    Stores stores;
    QVERIFY(LoadStores(dir.path(), stores));
    QCOMPARE(stores.bbsTypeList.count(), 4);
    Stores plain;
    ReadTypeListText(Cp932::Decode(DefaultTypeListFileBytes()), plain.bbsTypeList);
    QCOMPARE(stores.bbsTypeList.at(1).TypeName, plain.bbsTypeList.at(1).TypeName);
}

void TestListFiles::failedWriteIsReported()
{
    QTemporaryDir dir;
    // A directory under the file's name blocks the write whatever rights the user has, which makes
    // this steadier than taking away permissions.
    QVERIFY(QDir(dir.path()).mkdir(TypeListFileName));
    const IoStatus status = WriteTypeListFile(dir.path(), BbsTypeList());
    QVERIFY(!status);
    QVERIFY(status.message.contains(TypeListFileName));
    // The writer does not create the target directory, so a path that does not exist is reported
    // as a failure.
    QVERIFY(!WriteSettingsFile(dir.filePath(u"missing"_s), Settings(), 0, 0));
}

// Runs the tests with a core application only, so no display is needed. The class with Q_OBJECT is
// defined in this source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestListFiles)
#include "tst_listfiles.moc"
