/*
 * Checks how a board's serial settings travel from its record to the texts of the entry boxes and
 * back into the stores. SerialEntriesFromBoard fills the entries, CheckSerialEntries refuses bad
 * ones, RoundUpSizes makes whole numbers of fractions, and ApplySerialEntries writes the common
 * settings and the boards that follow them. Tests that expect acceptable entries to be stored
 * mostly run check, rounding and applying in that order. Those that apply start from the same
 * three boards, where the second character of SerialMode decides whether a board follows the
 * common settings or keeps its own.
 */
#include "../support/defaultboard.h"
#include "../support/testfiles.h"

#include <ui/logic/serialsettinglogic.h>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

// The sizes come in the order article count boxes, then byte boxes, serial before output in both.
// The name options are fixed at 1 and 3, which a successful apply writes as the rule text "13";
// tests that need other options overwrite them afterwards.
SerialEntries Entries(int rule, const QString &a, const QString &b, const QString &c, const QString &d)
{
    SerialEntries e;
    e.makeRule = SerialSizeRule(rule);
    e.serialArticleSize = a;
    e.outputArticleSize = b;
    e.serialByteSize = c;
    e.outputByteSize = d;
    e.nameRule1 = 1;
    e.nameRule2 = 3;
    return e;
}

// The first character of the mode is the size rule and the second the own-settings flag, so "01"
// is the count rule with own settings.
BbsRecord Board(const QString &name, const QString &mode)
{
    BbsRecord b = DefaultBoard(name);
    b.SerialMode = mode;
    return b;
}

// Three boards with own-settings flags "0", "1" and "0".
Stores ThreeBoards()
{
    Stores s;
    // The common mode is a single character, the rule alone; the flag exists only in the boards'
    // modes.
    s.settings.SerialMode = u"0"_s;
    s.settings.SerialArticleSize = 50;
    s.settings.OutputArticleSize = 25;
    s.settings.SerialByteSize = 50;
    s.settings.OutputByteSize = 25;
    s.settings.SerialNameRule = u"20"_s;
    s.bbsList.append(Board(u"first"_s, u"00"_s));
    BbsRecord own = Board(u"second"_s, u"01"_s);
    // Values unlike the common 50 and "20", so a test notices if this board is overwritten while
    // another one is edited.
    own.SerialArticleSize = 7;
    own.SerialNameRule = u"03"_s;
    s.bbsList.append(own);
    s.bbsList.append(Board(u"third"_s, u"00"_s));
    return s;
}

// A failing QCOMPARE returns from this helper only: the calling test is marked as failed but runs
// on. The parameter types follow the record's fields, where byte sizes are 32 bits wide although
// the common settings hold them in 16.
void CompareSerial(
    const BbsRecord &b, const QString &mode, qint16 a, qint16 o, qint32 sb, qint32 ob, const QString &rule)
{
    QCOMPARE(b.SerialMode, mode);
    QCOMPARE(b.SerialArticleSize, a);
    QCOMPARE(b.OutputArticleSize, o);
    QCOMPARE(b.SerialByteSize, sb);
    QCOMPARE(b.OutputByteSize, ob);
    QCOMPARE(b.SerialNameRule, rule);
}

} // namespace

class TestSerialSettingLogic : public QObject
{
    Q_OBJECT

private slots:
    void opening_data();
    void opening();
    void checks_data();
    void checks();
    void roundingUp();
    void spreadToEveryFollowingBoard_data();
    void spreadToEveryFollowingBoard();
    void sizeBeyondSixteenBitsChangesNoBoard();
    void shortFlagTextsAreFilledUp();
    void largestSizeAndFirstNameOption_data();
    void largestSizeAndFirstNameOption();
};

void TestSerialSettingLogic::opening_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("nameRule");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // Each digit of the name rule is the option index of one frame: "20" selects option 2 in the
    // first and option 0 in the second.
    QTest::newRow("count rule, three digits, underscore") << "00"
                                                          << "20" << 0 << 2 << 0;
    QTest::newRow("kilobyte rule, one digit, nothing") << "11"
                                                       << "03" << 1 << 0 << 3;
    // The first frame has no option 3 and the second no option 9, so both show nothing selected,
    // which is -1. The row above shows that 3 is still valid in the second frame.
    QTest::newRow("digits too large choose no option") << "01"
                                                       << "39" << 0 << -1 << -1;
    // "x" has neither a rule digit nor a flag, and "a" lacks its second character; reading them
    // must fall back to 0 rather than fail.
    QTest::newRow("non-digits and a missing digit count as 0") << "x"
                                                               << "a" << 0 << 0 << 0;
}

void TestSerialSettingLogic::opening()
{
    QFETCH(QString, mode);
    QFETCH(QString, nameRule);
    BbsRecord b = DefaultBoard(u"b"_s);
    b.SerialMode = mode;
    b.SerialNameRule = nameRule;
    b.SerialByteSize = 100000; // shown as it is, although no Apply could keep it
    const SerialEntries e = SerialEntriesFromBoard(b);
    // QTEST compares with the column of that name in the current row, so these three need no
    // QFETCH.
    QTEST(int(e.makeRule), "rule");
    QTEST(e.nameRule1, "first");
    QTEST(e.nameRule2, "second");
    // The article sizes and the output byte size below are what DefaultBoard sets, shown as plain
    // decimal text.
    QCOMPARE(e.serialArticleSize, u"50"_s);
    QCOMPARE(e.outputArticleSize, u"25"_s);
    QCOMPARE(e.serialByteSize, u"100000"_s);
    QCOMPARE(e.outputByteSize, u"50"_s);
}

void TestSerialSettingLogic::checks_data()
{
    QTest::addColumn<SerialEntries>("entries");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("control");

    const QString countEmpty = u"ファイルの件数指定に空欄があります。全て埋めてください。"_s;
    const QString countNumber = u"ファイルの件数指定には数字を入力してください。"_s;
    const QString countSmall = u"ファイルの件数指定には 1 以上の数字を入力してください。"_s;
    const QString byteEmpty = u"ファイルのバイト数指定に空欄があります。全て埋めてください。"_s;
    const QString byteNumber = u"ファイルのバイト数指定には数字を入力してください。"_s;
    const QString byteSmall = u"ファイルのバイト数指定には 0 より大きな数字を入力してください。"_s;

    // Both boxes are tested for emptiness before either is read as a number, so the empty second
    // box wins over the letters in the first, and the refusal names the second box as the control.
    QTest::newRow("count: an empty second box before letters in the first")
        << Entries(0, u"abc"_s, u""_s, u"1"_s, u"1"_s) << countEmpty << "txtOutputArticleSize";
    QTest::newRow("count: letters") << Entries(0, u"5"_s, u"5x"_s, u""_s, u""_s) << countNumber
                                    << "txtOutputArticleSize";
    QTest::newRow("count: blanks are no number")
        << Entries(0, u" "_s, u"5"_s, u""_s, u""_s) << countNumber << "txtSerialArticleSize";
    QTest::newRow("count: a fraction below 1")
        << Entries(0, u"0.5"_s, u"5"_s, u""_s, u""_s) << countSmall << "txtSerialArticleSize";
    // The limit of 1 is inclusive, and a leading plus sign and a fraction are accepted. With rule
    // 0 the byte boxes are not looked at, so "abc" and an empty text there do no harm.
    QTest::newRow("count: 1 and a signed number pass, byte boxes unchecked")
        << Entries(0, u"1"_s, u"+2.5"_s, u"abc"_s, u""_s) << QString() << QString();
    QTest::newRow("kilobytes: empty")
        << Entries(1, u""_s, u""_s, u""_s, u"3"_s) << byteEmpty << "txtSerialByteSize";
    // The check is stricter than a general number parser, which would read "1e3" as 1000.
    QTest::newRow("kilobytes: an exponent is no number")
        << Entries(1, u""_s, u""_s, u"1e3"_s, u"3"_s) << byteNumber << "txtSerialByteSize";
    QTest::newRow("kilobytes: 0") << Entries(1, u""_s, u""_s, u"5"_s, u"0"_s) << byteSmall
                                  << "txtOutputByteSize";
    QTest::newRow("kilobytes: negative")
        << Entries(1, u""_s, u""_s, u"-1"_s, u"1"_s) << byteSmall << "txtSerialByteSize";
    // Unlike the count rule, this one only asks for more than 0, so 0.5 is accepted and rounding
    // later makes it 1. Blanks around the number and a missing leading zero are allowed too.
    QTest::newRow("kilobytes: 0.5 passes")
        << Entries(1, u"x"_s, u""_s, u" .5 "_s, u"0.5"_s) << QString() << QString();
}

void TestSerialSettingLogic::checks()
{
    QFETCH(SerialEntries, entries);
    QFETCH(QString, message);
    QFETCH(QString, control);
    const std::optional<Refusal> refusal = CheckSerialEntries(entries);
    if (message.isEmpty()) {
        // The conditional keeps the failure text from reading a message out of an empty optional.
        QVERIFY2(!refusal, qPrintable(refusal ? refusal->message : QString()));
        return;
    }
    // Has to come before the comparisons, which dereference the optional; QVERIFY leaves the test
    // if it is empty.
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->control, control);
}

void TestSerialSettingLogic::roundingUp()
{
    // Rounding goes towards positive infinity, so 2.1 becomes 3 and -2.5 becomes -2, not -3. The
    // article boxes are rounded as well, although rule 1 does not use them.
    SerialEntries e = Entries(1, u"2.1"_s, u"letters"_s, u" 0.5"_s, u"-2.5"_s);
    RoundUpSizes(e);
    QCOMPARE(e.serialArticleSize, u"3"_s);
    QCOMPARE(e.outputArticleSize, u"letters"_s); // no fraction: the text stays
    QCOMPARE(e.serialByteSize, u"1"_s);
    QCOMPARE(e.outputByteSize, u"-2"_s);
    // Nothing here has a fraction to remove: "4.0" is already whole and keeps its spelling, and
    // "7abc" and the empty text are left alone.
    e = Entries(0, u"4"_s, u"4.0"_s, u"7abc"_s, u""_s);
    const SerialEntries before = e;
    RoundUpSizes(e);
    QCOMPARE(e, before);
}

void TestSerialSettingLogic::spreadToEveryFollowingBoard_data()
{
    QTest::addColumn<int>("edited");
    QTest::newRow("the board with its own settings edited: the other two follow") << 2;
    QTest::newRow("a following board edited: the one with its own settings stays out") << 1;
}

void TestSerialSettingLogic::spreadToEveryFollowingBoard()
{
    QFETCH(int, edited);
    Stores s = ThreeBoards(); // flags "0", "1", "0"
    // Rule 1 uses the byte boxes, so the letters in the first article box pass the check.
    SerialEntries e = Entries(1, u"letters"_s, u"30"_s, u"70"_s, u"35"_s);
    QVERIFY(!CheckSerialEntries(e));
    RoundUpSizes(e);
    QVERIFY(ApplySerialEntries(e, edited, s));

    QCOMPARE(s.settings.SerialMode, u"1"_s);
    QCOMPARE(s.settings.SerialArticleSize, qint16(0)); // letters in a box the rule does not use
    QCOMPARE(s.settings.OutputByteSize, qint16(35));
    QCOMPARE(s.settings.SerialNameRule, u"13"_s);
    // Board positions start at 1. The edited board ends with flag "1" whatever it had before,
    // giving "11"; followers get the same sizes with flag "0", giving "10". The second board, when
    // not edited, keeps its own 7 and "03", and the 25, 100 and 50 it was created with.
    for (qsizetype position = 1; position <= 3; ++position) {
        const BbsRecord &b = s.bbsList.at(position);
        if (position == edited)
            CompareSerial(b, u"11"_s, 0, 30, 70, 35, u"13"_s);
        else if (position == 2)
            CompareSerial(b, u"01"_s, 7, 25, 100, 50, u"03"_s);
        else
            CompareSerial(b, u"10"_s, 0, 30, 70, 35, u"13"_s);
    }
}

void TestSerialSettingLogic::sizeBeyondSixteenBitsChangesNoBoard()
{
    Stores s = ThreeBoards();
    const BbsList before = s.bbsList;
    // 32767.5 is above 0 and passes the check, but rounding up lifts it to 32768, one more than a
    // signed 16-bit field can hold.
    SerialEntries e = Entries(1, u"40"_s, u"20"_s, u"32767.5"_s, u"9"_s);
    QVERIFY(!CheckSerialEntries(e));
    RoundUpSizes(e);
    QCOMPARE(e.serialByteSize, u"32768"_s);
    QVERIFY(!ApplySerialEntries(e, 2, s));
    // The common values before the failing one took their new values; the rest did not.
    QCOMPARE(s.settings.SerialMode, u"1"_s);
    QCOMPARE(s.settings.SerialArticleSize, qint16(40));
    QCOMPARE(s.settings.OutputArticleSize, qint16(20));
    // The byte size is the value that fails, so it and the two written after it, the output byte
    // size and the name rule, still have their old contents.
    QCOMPARE(s.settings.SerialByteSize, qint16(50));
    QCOMPARE(s.settings.OutputByteSize, qint16(25));
    QCOMPARE(s.settings.SerialNameRule, u"20"_s);
    QCOMPARE(s.bbsList, before);

    // One below the smallest 16-bit value. It goes straight to ApplySerialEntries without the
    // check, which shows that the range is guarded at both ends there.
    e = Entries(0, u"5"_s, u"-32769"_s, u"1"_s, u"1"_s);
    QVERIFY(!ApplySerialEntries(e, 1, s));
    QCOMPARE(s.bbsList, before);
}

void TestSerialSettingLogic::shortFlagTextsAreFilledUp()
{
    Stores s = ThreeBoards();
    // A mode of one character has a rule but no flag. Applying writes the rule and adds flag "1"
    // because this board is the edited one, so "1" becomes "01".
    s.bbsList.at(1).SerialMode = u"1"_s; // edited, without its flag
    // A missing flag is not taken for "0": the third board is neither updated nor filled up, and
    // keeps its sizes and the rule "20".
    s.bbsList.at(3).SerialMode = u"0"_s; // never followed the common settings
    // Only the first frame's character is present. With option -1 it stays "2", and option 3 of
    // the second frame is added behind it, giving "23".
    s.settings.SerialNameRule = u"2"_s;
    SerialEntries e = Entries(0, u"10"_s, u"5"_s, u"1"_s, u"1"_s);
    e.nameRule1 = -1; // the first frame keeps its character
    QVERIFY(ApplySerialEntries(e, 1, s));
    QCOMPARE(s.settings.SerialNameRule, u"23"_s);
    // The byte sizes are stored too, although rule 0 works with article counts.
    CompareSerial(s.bbsList.at(1), u"01"_s, 10, 5, 1, 1, u"23"_s);
    CompareSerial(s.bbsList.at(3), u"0"_s, 50, 25, 100, 50, u"20"_s);
}

void TestSerialSettingLogic::largestSizeAndFirstNameOption_data()
{
    QTest::addColumn<int>("rule");
    QTest::newRow("count rule") << 0;
    QTest::newRow("kilobyte rule") << 1;
}

// The largest size the 16-bit common fields hold is kept as it is, and the first option of a
// name-rule frame (index 0, "１桁で開始") is written over the rule like any other.
void TestSerialSettingLogic::largestSizeAndFirstNameOption()
{
    QFETCH(int, rule);
    Stores s = ThreeBoards(); // common rule "20"
    // 32767 in all four boxes passes under either rule, so both rows exercise the upper limit of
    // every size field.
    SerialEntries e = Entries(rule, u"32767"_s, u"32767"_s, u"32767"_s, u"32767"_s);
    e.nameRule1 = 0;
    e.nameRule2 = 0;
    QVERIFY(!CheckSerialEntries(e));
    RoundUpSizes(e);
    QVERIFY(ApplySerialEntries(e, 2, s));
    QCOMPARE(s.settings.SerialNameRule, u"00"_s);
    const QString mode = QString::number(rule);
    // The first board follows the common settings and ends with flag "0"; the second is the edited
    // one, so its own 7 and "03" are replaced and its flag stays "1".
    CompareSerial(s.bbsList.at(1), mode + u'0', 32767, 32767, 32767, 32767, u"00"_s);
    CompareSerial(s.bbsList.at(2), mode + u'1', 32767, 32767, 32767, 32767, u"00"_s);
}

QTEST_GUILESS_MAIN(TestSerialSettingLogic)
#include "tst_serialsettinglogic.moc"
