/*
 * Pins down two string helpers by table: SwapPrefix, which exchanges the start of a text, and
 * ReplaceAll, which exchanges the occurrences of a piece of text. The rows weigh most on the
 * edges, where an empty search text yields an empty result and not the unchanged input.
 */
#include <bind/stringhelpers.h>

#include <QTest>

class TestStringHelpers : public QObject
{
    Q_OBJECT

private slots:
    void swapPrefix_data();
    void swapPrefix();
    void replaceAll_data();
    void replaceAll();
};

// The plain literals are taken as UTF-8 into the QString columns. An expected "" is also met by a
// null string, because QString compares the two as equal.
void TestStringHelpers::swapPrefix_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("p");
    QTest::addColumn<QString>("r");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("letter case disregarded") << "<HR>本文" << "<hr>" << "<p>" << "<p>本文";
    QTest::newRow("whole text is the prefix") << "<hr>" << "<hr>" << "X" << "X";
    QTest::newRow("empty replacement") << "log_001.htm" << "log_" << "" << "001.htm";
    QTest::newRow("not a prefix gives empty, not s") << "a<hr>" << "<hr>" << "X" << "";
    QTest::newRow("prefix longer than s") << "<h" << "<hr>" << "X" << "";
    QTest::newRow("empty s") << "" << "<hr>" << "X" << "";
    QTest::newRow("empty prefix") << "abc" << "" << "X" << "";
    QTest::newRow("no width folding") << "ＡＢ" << "AB" << "X" << "";
    // clang-format on
}

void TestStringHelpers::swapPrefix()
{
    QFETCH(QString, s);
    QFETCH(QString, p);
    QFETCH(QString, r);
    QFETCH(QString, expected);
    QCOMPARE(SwapPrefix(s, p, r), expected);
}

void TestStringHelpers::replaceAll_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("f");
    QTest::addColumn<QString>("r");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("replacement holds the find text") << "aaa" << "a" << "aa" << true << "aaaaaa";
    // Text put in by a replacement is not searched again: abcb becomes a, xbx, c, xbx, although
    // each xbx holds another b.
    QTest::newRow("replacement wraps the find text") << "abcb" << "b" << "xbx" << true << "axbxcxbx";
    // The search goes on behind each match, so aaa gives one match at the front and the last a is
    // left over.
    QTest::newRow("leftmost non-overlapping") << "aaa" << "aa" << "b" << true << "ba";
    QTest::newRow("replacement completes a new match") << "aab" << "ab" << "a" << true << "aa";
    QTest::newRow("text compare") << "<BR>x<br>" << "<br>" << "\r\n" << false << "\r\nx\r\n";
    QTest::newRow("exact compare") << "<BR>x<br>" << "<br>" << "\r\n" << true << "<BR>x\r\n";
    QTest::newRow("removal") << "a\r\nb\r\n" << "\r\n" << "" << true << "ab";
    QTest::newRow("no occurrence") << "abc" << "x" << "y" << true << "abc";
    QTest::newRow("empty s") << "" << "a" << "b" << true << "";
    QTest::newRow("empty f") << "abc" << "" << "b" << true << "";
    // clang-format on
}

void TestStringHelpers::replaceAll()
{
    QFETCH(QString, s);
    QFETCH(QString, f);
    QFETCH(QString, r);
    QFETCH(bool, exact);
    QFETCH(QString, expected);
    // The exact column stands for the case rule: with false, <BR> and <br> are both found.
    QCOMPARE(ReplaceAll(s, f, r, exact ? Qt::CaseSensitive : Qt::CaseInsensitive), expected);
}

QTEST_GUILESS_MAIN(TestStringHelpers)
#include "tst_stringhelpers.moc"
