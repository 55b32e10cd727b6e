#include "../support/testfiles.h"

#include <ui/logic/serialsettinglogic.h>

#include <QTest>

using namespace fixtures;

namespace {

SerialEntries Entries(int rule, const QString &a, const QString &b, const QString &c, const QString &d)
{
    SerialEntries e;
    e.makeRule = rule;
    e.serialArticleSize = a;
    e.outputArticleSize = b;
    e.serialByteSize = c;
    e.outputByteSize = d;
    e.nameRule1 = 1;
    e.nameRule2 = 3;
    return e;
}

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
    s.settings.SerialMode = QStringLiteral("0");
    s.settings.SerialArticleSize = 50;
    s.settings.OutputArticleSize = 25;
    s.settings.SerialByteSize = 50;
    s.settings.OutputByteSize = 25;
    s.settings.SerialNameRule = QStringLiteral("20");
    s.bbsList.append(Board(QStringLiteral("first"), QStringLiteral("00")));
    BbsRecord own = Board(QStringLiteral("second"), QStringLiteral("01"));
    own.SerialArticleSize = 7;
    own.SerialNameRule = QStringLiteral("03");
    s.bbsList.append(own);
    s.bbsList.append(Board(QStringLiteral("third"), QStringLiteral("00")));
    return s;
}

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
};

void TestSerialSettingLogic::opening_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("nameRule");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("count rule, three digits, underscore") << "00"
                                                          << "20" << 0 << 2 << 0;
    QTest::newRow("kilobyte rule, one digit, nothing") << "11"
                                                       << "03" << 1 << 0 << 3;
    QTest::newRow("digits too large choose no option") << "01"
                                                       << "39" << 0 << -1 << -1;
    QTest::newRow("non-digits and a missing digit count as 0") << "x"
                                                               << "a" << 0 << 0 << 0;
}

void TestSerialSettingLogic::opening()
{
    QFETCH(QString, mode);
    QFETCH(QString, nameRule);
    BbsRecord b = DefaultBoard(QStringLiteral("b"));
    b.SerialMode = mode;
    b.SerialNameRule = nameRule;
    b.SerialByteSize = 100000; // shown as it is, although no Apply could keep it
    const SerialEntries e = SerialEntriesFromBoard(b);
    QTEST(e.makeRule, "rule");
    QTEST(e.nameRule1, "first");
    QTEST(e.nameRule2, "second");
    QCOMPARE(e.serialArticleSize, QStringLiteral("50"));
    QCOMPARE(e.outputArticleSize, QStringLiteral("25"));
    QCOMPARE(e.serialByteSize, QStringLiteral("100000"));
    QCOMPARE(e.outputByteSize, QStringLiteral("50"));
}

void TestSerialSettingLogic::checks_data()
{
    QTest::addColumn<SerialEntries>("entries");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("control");

    const QString countEmpty = QStringLiteral("ファイルの件数指定に空欄があります。全て埋めてください。");
    const QString countNumber = QStringLiteral("ファイルの件数指定には数字を入力してください。");
    const QString countSmall = QStringLiteral("ファイルの件数指定には 1 以上の数字を入力してください。");
    const QString byteEmpty = QStringLiteral("ファイルのバイト数指定に空欄があります。全て埋めてください。");
    const QString byteNumber = QStringLiteral("ファイルのバイト数指定には数字を入力してください。");
    const QString byteSmall
        = QStringLiteral("ファイルのバイト数指定には 0 より大きな数字を入力してください。");

    QTest::newRow("count: an empty second box before letters in the first")
        << Entries(0, "abc", "", "1", "1") << countEmpty << "txtOutputArticleSize";
    QTest::newRow("count: letters") << Entries(0, "5", "5x", "", "") << countNumber << "txtOutputArticleSize";
    QTest::newRow("count: blanks are no number")
        << Entries(0, " ", "5", "", "") << countNumber << "txtSerialArticleSize";
    QTest::newRow("count: a fraction below 1")
        << Entries(0, "0.5", "5", "", "") << countSmall << "txtSerialArticleSize";
    QTest::newRow("count: 1 and a signed number pass, byte boxes unchecked")
        << Entries(0, "1", "+2.5", "abc", "") << QString() << QString();
    QTest::newRow("kilobytes: empty") << Entries(1, "", "", "", "3") << byteEmpty << "txtSerialByteSize";
    QTest::newRow("kilobytes: an exponent is no number")
        << Entries(1, "", "", "1e3", "3") << byteNumber << "txtSerialByteSize";
    QTest::newRow("kilobytes: 0") << Entries(1, "", "", "5", "0") << byteSmall << "txtOutputByteSize";
    QTest::newRow("kilobytes: negative") << Entries(1, "", "", "-1", "1") << byteSmall << "txtSerialByteSize";
    QTest::newRow("kilobytes: 0.5 passes") << Entries(1, "x", "", " .5 ", "0.5") << QString() << QString();
}

void TestSerialSettingLogic::checks()
{
    QFETCH(SerialEntries, entries);
    QFETCH(QString, message);
    QFETCH(QString, control);
    const std::optional<Refusal> refusal = CheckSerialEntries(entries);
    if (message.isEmpty()) {
        QVERIFY2(!refusal, qPrintable(refusal ? refusal->message : QString()));
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->control, control);
}

void TestSerialSettingLogic::roundingUp()
{
    SerialEntries e = Entries(1, "2.1", "letters", " 0.5", "-2.5");
    RoundUpSizes(e);
    QCOMPARE(e.serialArticleSize, QStringLiteral("3"));
    QCOMPARE(e.outputArticleSize, QStringLiteral("letters")); // no fraction: the text stays
    QCOMPARE(e.serialByteSize, QStringLiteral("1"));
    QCOMPARE(e.outputByteSize, QStringLiteral("-2"));
    e = Entries(0, "4", "4.0", "7abc", "");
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
    SerialEntries e = Entries(1, "letters", "30", "70", "35");
    QVERIFY(!CheckSerialEntries(e));
    RoundUpSizes(e);
    QVERIFY(ApplySerialEntries(e, edited, s));

    QCOMPARE(s.settings.SerialMode, QStringLiteral("1"));
    QCOMPARE(s.settings.SerialArticleSize, qint16(0)); // letters in a box the rule does not use
    QCOMPARE(s.settings.OutputByteSize, qint16(35));
    QCOMPARE(s.settings.SerialNameRule, QStringLiteral("13"));
    for (qsizetype position = 1; position <= 3; ++position) {
        const BbsRecord &b = s.bbsList.at(position);
        if (position == edited)
            CompareSerial(b, QStringLiteral("11"), 0, 30, 70, 35, QStringLiteral("13"));
        else if (position == 2)
            CompareSerial(b, QStringLiteral("01"), 7, 25, 100, 50, QStringLiteral("03"));
        else
            CompareSerial(b, QStringLiteral("10"), 0, 30, 70, 35, QStringLiteral("13"));
    }
}

void TestSerialSettingLogic::sizeBeyondSixteenBitsChangesNoBoard()
{
    Stores s = ThreeBoards();
    const BbsList before = s.bbsList;
    SerialEntries e = Entries(1, "40", "20", "32767.5", "9");
    QVERIFY(!CheckSerialEntries(e));
    RoundUpSizes(e);
    QCOMPARE(e.serialByteSize, QStringLiteral("32768"));
    QVERIFY(!ApplySerialEntries(e, 2, s));
    // The common values before the failing one took their new values; the rest did not.
    QCOMPARE(s.settings.SerialMode, QStringLiteral("1"));
    QCOMPARE(s.settings.SerialArticleSize, qint16(40));
    QCOMPARE(s.settings.OutputArticleSize, qint16(20));
    QCOMPARE(s.settings.SerialByteSize, qint16(50));
    QCOMPARE(s.settings.OutputByteSize, qint16(25));
    QCOMPARE(s.settings.SerialNameRule, QStringLiteral("20"));
    QCOMPARE(s.bbsList, before);

    e = Entries(0, "5", "-32769", "1", "1");
    QVERIFY(!ApplySerialEntries(e, 1, s));
    QCOMPARE(s.bbsList, before);
}

void TestSerialSettingLogic::shortFlagTextsAreFilledUp()
{
    Stores s = ThreeBoards();
    s.bbsList.at(1).SerialMode = QStringLiteral("1"); // edited, without its flag
    s.bbsList.at(3).SerialMode = QStringLiteral("0"); // never followed the common settings
    s.settings.SerialNameRule = QStringLiteral("2");
    SerialEntries e = Entries(0, "10", "5", "1", "1");
    e.nameRule1 = -1; // the first frame keeps its character
    QVERIFY(ApplySerialEntries(e, 1, s));
    QCOMPARE(s.settings.SerialNameRule, QStringLiteral("23"));
    CompareSerial(s.bbsList.at(1), QStringLiteral("01"), 10, 5, 1, 1, QStringLiteral("23"));
    CompareSerial(s.bbsList.at(3), QStringLiteral("0"), 50, 25, 100, 50, QStringLiteral("20"));
}

QTEST_GUILESS_MAIN(TestSerialSettingLogic)
#include "tst_serialsettinglogic.moc"
