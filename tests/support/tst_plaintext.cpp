/*
 * Table-driven checks of LeastPositive and MoveLeadingText. Qt Test pairs each slot with the _data
 * slot of the same name and runs it once per row, fetching the columns by name. No window is
 * involved, so the run needs no display.
 */
#include "plaintext.h"

#include <QTest>

#include <limits>

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void leastPositive_data();
    void leastPositive();
    void moveLeadingText_data();
    void moveLeadingText();
};

void TestPlainText::leastPositive_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("expected");
    constexpr int min = std::numeric_limits<qint32>::min();
    constexpr int max = std::numeric_limits<qint32>::max();
    // clang-format off
    QTest::newRow("none found") << 0 << 0 << 0 << 0;
    QTest::newRow("nearest found") << 0 << 7 << 3 << 3;
    QTest::newRow("only one found") << 0 << 0 << 12 << 12;
    QTest::newRow("all found, unsorted") << 9 << 2 << 5 << 2;
    // Both ends of the range at once: max is the sole positive value and must survive the sort.
    QTest::newRow("extremes") << min << 0 << max << max;
    QTest::newRow("none positive gives the largest") << -3 << -1 << -2 << -1;
    // clang-format on
}

void TestPlainText::leastPositive()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(int, expected);
    QCOMPARE(LeastPositive(a, b, c), expected);
}

void TestPlainText::moveLeadingText_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("newA");
    QTest::addColumn<QString>("newB");
    // clang-format off
    QTest::newRow("b longer than n") << "窓" << "abcdef" << 4 << "窓abcd" << "ef";
    QTest::newRow("b exactly n") << "窓" << "abcd" << 4 << "窓abcd" << "";
    // An n far beyond the length takes all of b and leaves it empty.
    QTest::newRow("b shorter than n") << "" << "ab" << 1000 << "ab" << "";
    QTest::newRow("b empty") << "窓" << "" << 1000 << "窓" << "";
    // clang-format on
}

void TestPlainText::moveLeadingText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, n);
    QFETCH(QString, newA);
    QFETCH(QString, newB);
    // Taken before the call, because a grows in it.
    const qsizetype aBefore = a.size();
    const QString shared = b; // b's data is shared: this copy must not change
    MoveLeadingText(a, b, n);
    QCOMPARE(a, newA);
    QCOMPARE(b, newB);
    // The part of newA behind the old a is what moved: with abcdef and n = 4, abcd plus ef must
    // equal the untouched copy.
    QCOMPARE(shared, newA.mid(aBefore) + newB);
}

QTEST_GUILESS_MAIN(TestPlainText)
#include "tst_plaintext.moc"
