/*
 * Cuts path strings into stem, extension and parent directory, row by row, and compares each part.
 * The helpers work on the text alone: stem and extension joined give the input back in each row,
 * and no file has to exist.
 */
#include <model/pathhelpers.h>

#include <QTest>

class TestPathHelpers : public QObject
{
    Q_OBJECT

private slots:
    void pathParts_data();
    void pathParts();
};

void TestPathHelpers::pathParts_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("parent");
    // clang-format off
    QTest::newRow("file name") << "log_001.htm" << "log_001" << ".htm" << "";
    QTest::newRow("only a leading dot") << ".htm" << "" << ".htm" << "";
    QTest::newRow("two dots") << "log.001.html" << "log.001" << ".html" << "";
    QTest::newRow("no dot") << "README" << "README" << "" << "";
    // The last dot of the whole string counts, even before a slash, so the extension here holds a
    // directory separator.
    QTest::newRow("dot in a directory part") << "/logs.old/page" << "/logs" << ".old/page" << "/logs.old";
    QTest::newRow("full path") << "/home/u/bbs/log.htm" << "/home/u/bbs/log" << ".htm" << "/home/u/bbs";
    QTest::newRow("trailing separator") << "/home/u/bbs/" << "/home/u/bbs/" << "" << "/home/u/bbs";
    // The parent of a file in the root is the empty string, not "/".
    QTest::newRow("file in the root") << "/log.htm" << "/log" << ".htm" << "";
    QTest::newRow("file in a drive's root") << "C:/log.htm" << "C:/log" << ".htm" << "C:";
    QTest::newRow("empty") << "" << "" << "" << "";
    // clang-format on
}

void TestPathHelpers::pathParts()
{
    QFETCH(QString, s);
    QFETCH(QString, stem);
    QFETCH(QString, extension);
    QFETCH(QString, parent);
    QCOMPARE(RemoveExtension(s), stem);
    QCOMPARE(ExtensionOf(s), extension);
    QCOMPARE(ParentDirectory(s), parent);
}

QTEST_GUILESS_MAIN(TestPathHelpers)
#include "tst_pathhelpers.moc"
