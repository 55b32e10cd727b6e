// The readings of the stored flags. Every table runs over the values a hand-edited list file can
// hold, so that none of them changes its meaning.

#include <model/records.h>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Pins how stored flags are read as yes, no or one of several choices, both the text flags and the
// 16-bit numbers. Several functions may read the same stored value and disagree on odd input, so a
// table row holds one input with the answers expected for it, and the test puts that input into a
// fresh record and calls each reading. The last test goes the other way and sends what FlagText
// writes through the readings of the text flags.
Q_DECLARE_METATYPE(OutputReadBack)
Q_DECLARE_METATYPE(SerialSizeRule)

class TestFlags : public QObject
{
    Q_OBJECT

private slots:
    void makeSerial_data();
    void makeSerial();
    void bqCheck_data();
    void bqCheck();
    void serialMode_data();
    void serialMode();
    void numberFlags_data();
    void numberFlags();
    void flagTextReadsBack();
};

// Three readings of one text. MakesSerials goes by the number the text begins with and is yes
// unless that is 0. The tick needs exactly "1". The read-back takes 0 as Newest, 1 as All and
// other numbers as None. Text with no number in front counts as 0.
void TestFlags::makeSerial_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("makes"); // the writer makes serial files
    QTest::addColumn<bool>("ticked"); // the settings dialog ticks 連番ファイルを作成する
    QTest::addColumn<OutputReadBack>("readBack"); // how much of the output file is read back
    using R = OutputReadBack;
    QTest::newRow("0") << u"0"_s << false << false << R::Newest;
    QTest::newRow("1") << u"1"_s << true << true << R::All;
    QTest::newRow("empty") << QString() << false << false << R::Newest;
    // All three readings part here: serial files are made, yet the box is not ticked and nothing
    // is read back.
    QTest::newRow("2") << u"2"_s << true << false << R::None;
    QTest::newRow("01") << u"01"_s << true << false << R::All;
    // The blank is skipped when the number is read, but it spoils the exact match the tick needs.
    QTest::newRow(" 1") << u" 1"_s << true << false << R::All;
    QTest::newRow(" 0") << u" 0"_s << false << false << R::Newest;
    QTest::newRow("1x") << u"1x"_s << true << false << R::All;
    QTest::newRow("0x") << u"0x"_s << false << false << R::Newest;
    QTest::newRow("abc") << u"abc"_s << false << false << R::Newest;
    QTest::newRow("1.0") << u"1.0"_s << true << false << R::All;
    // The number is not cut to a whole one: 0.4 is not 0, so serials are made, and not 1, so
    // nothing is read back.
    QTest::newRow("0.4") << u"0.4"_s << true << false << R::None;
    QTest::newRow("-0") << u"-0"_s << false << false << R::Newest;
    QTest::newRow("-1") << u"-1"_s << true << false << R::None;
    // A full-width digit does not count as a digit, so this reads like text without a number.
    QTest::newRow("1 (full-width)") << u"１"_s << false << false << R::Newest;
}

void TestFlags::makeSerial()
{
    QFETCH(QString, stored);
    QFETCH(bool, makes);
    QFETCH(bool, ticked);
    QFETCH(OutputReadBack, readBack);
    BbsRecord board;
    board.MakeSerial = stored;
    QCOMPARE(MakesSerials(board), makes);
    QCOMPARE(MakeSerialTicked(board), ticked);
    QVERIFY(OutputReadBackOf(stored) == readBack);
}

// Only exactly "1" is yes. "01", " 1" and "1x" are no here although MakesSerials takes them as 1,
// so the two flags cannot share one reading.
void TestFlags::bqCheck_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("checks");
    QTest::newRow("1") << u"1"_s << true;
    QTest::newRow("0") << u"0"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("2") << u"2"_s << false;
    QTest::newRow("01") << u"01"_s << false;
    QTest::newRow(" 1") << u" 1"_s << false;
    QTest::newRow("1x") << u"1x"_s << false;
    QTest::newRow("abc") << u"abc"_s << false;
}

void TestFlags::bqCheck()
{
    QFETCH(QString, stored);
    QFETCH(bool, checks);
    BbsTypeRecord type;
    type.BqCheck = stored;
    QCOMPARE(ChecksQuotations(type), checks);
}

// The writer and the serial file settings dialog read the size rule apart: only "0" first is by
// article count for the one, only "1" first by kilobytes for the other.
void TestFlags::serialMode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<SerialSizeRule>("written");
    QTest::addColumn<SerialSizeRule>("shown");
    // Yes when the second character is 0, whatever the first one is. A text too short to have a
    // second character gives no.
    QTest::addColumn<bool>("followsCommon");
    using S = SerialSizeRule;
    QTest::newRow("00") << u"00"_s << S::ArticleCount << S::ArticleCount << true;
    QTest::newRow("01") << u"01"_s << S::ArticleCount << S::ArticleCount << false;
    QTest::newRow("10") << u"10"_s << S::Kilobytes << S::Kilobytes << true;
    QTest::newRow("11") << u"11"_s << S::Kilobytes << S::Kilobytes << false;
    // Without a first character neither reading finds its match, and each falls to its own
    // default: kilobytes for the writer, article count for the dialog.
    QTest::newRow("empty") << QString() << S::Kilobytes << S::ArticleCount << false;
    QTest::newRow("0") << u"0"_s << S::ArticleCount << S::ArticleCount << false;
    QTest::newRow("1") << u"1"_s << S::Kilobytes << S::Kilobytes << false;
    QTest::newRow("20") << u"20"_s << S::Kilobytes << S::ArticleCount << true;
    QTest::newRow("x0") << u"x0"_s << S::Kilobytes << S::ArticleCount << true;
    // The blank counts as the first character and is not skipped, unlike in the MakeSerial text.
    QTest::newRow(" 0") << u" 0"_s << S::Kilobytes << S::ArticleCount << true;
    QTest::newRow("0x") << u"0x"_s << S::ArticleCount << S::ArticleCount << false;
    // Characters after the second change nothing.
    QTest::newRow("000") << u"000"_s << S::ArticleCount << S::ArticleCount << true;
    QTest::newRow("12") << u"12"_s << S::Kilobytes << S::Kilobytes << false;
}

void TestFlags::serialMode()
{
    QFETCH(QString, stored);
    QFETCH(SerialSizeRule, written);
    QFETCH(SerialSizeRule, shown);
    QFETCH(bool, followsCommon);
    BbsRecord board;
    board.SerialMode = stored;
    QVERIFY(SerialSizeRuleOf(board) == written);
    QVERIFY(ShownSerialSizeRule(board) == shown);
    QCOMPARE(FollowsCommonSerialSettings(board), followsCommon);
}

// The 16-bit flags: Settings' three yes/no flags are yes for 1 alone; ExtensionPreference and a
// type's TimePosition are yes for anything but 0.
void TestFlags::numberFlags_data()
{
    QTest::addColumn<qint16>("stored");
    QTest::addColumn<bool>("isOne");
    // The casts give each cell the column's type; a plain int would not match it.
    QTest::newRow("0") << qint16(0) << false;
    QTest::newRow("1") << qint16(1) << true;
    // 2, like the two rows below, keeps the readings apart: no where only 1 counts, yes where
    // anything but 0 does. The second answer needs no column, as the test works it out from
    // stored.
    QTest::newRow("2") << qint16(2) << false;
    QTest::newRow("-1") << qint16(-1) << false;
    QTest::newRow("32767") << qint16(32767) << false;
}

void TestFlags::numberFlags()
{
    QFETCH(qint16, stored);
    QFETCH(bool, isOne);
    Settings s;
    s.AutoDelete = stored;
    s.ShowBindLog = stored;
    s.SaveWindowPosition = stored;
    s.ExtensionPreference = stored;
    QCOMPARE(DeletesUsedPages(s), isOne);
    QCOMPARE(ShowsBindLog(s), isOne);
    QCOMPARE(OpensAtSavedPosition(s), isOne);
    QCOMPARE(ProposesHtml(s), stored != 0);
    BbsTypeRecord type;
    type.TimePosition = stored;
    QCOMPARE(PostDateAfterBody(type), stored != 0);
}

// What the dialogs store reads back as what they meant, by every reading.
void TestFlags::flagTextReadsBack()
{
    for (const bool yes : { false, true }) {
        BbsRecord board;
        // For yes this has to be exactly "1", since the tick and ChecksQuotations accept nothing
        // else.
        board.MakeSerial = FlagText(yes);
        BbsTypeRecord type;
        type.BqCheck = FlagText(yes);
        QCOMPARE(MakeSerialTicked(board), yes);
        QCOMPARE(MakesSerials(board), yes);
        QVERIFY(OutputReadBackOf(board.MakeSerial) == (yes ? OutputReadBack::All : OutputReadBack::Newest));
        QCOMPARE(ChecksQuotations(type), yes);
    }
    QCOMPARE(FlagText(true), u"1"_s);
    // The readings above would take an empty text as no just as well, so only this line holds the
    // stored form to "0".
    QCOMPARE(FlagText(false), u"0"_s);
}

QTEST_GUILESS_MAIN(TestFlags)
#include "tst_flags.moc"
