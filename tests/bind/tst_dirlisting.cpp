#include "../support/testfiles.h"

#include <bind/dirlisting.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestDirListing : public QObject
{
    Q_OBJECT

private slots:
    void listLogFiles();
    void listLogFilesUnlistable();
};

void TestDirListing::listLogFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : { "B.htm", "a.htm", "A.htm", "LOG.HTM", "a.Html", "x.CGI", "y.Pl", "a.htmx",
             "a.txt", "a.pl.bak", "cgi", ".hidden.htm" })
        QVERIFY(fixtures::WriteBytes(dir.filePath(QString::fromLatin1(name)), "x"));
    QVERIFY(QDir(dir.path()).mkdir("d.htm"));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("f.htm")).constData(), 0600), 0);

    const std::optional<QStringList> names = ListLogFiles(dir.path());
    QVERIFY(names.has_value());
    const QStringList expected { "A.htm", "a.htm", "a.Html", "a.htmx", "B.htm", "LOG.HTM", "x.CGI", "y.Pl" };
    QCOMPARE(*names, expected);
}

void TestDirListing::listLogFilesUnlistable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(ListLogFiles(dir.path()), std::optional<QStringList>(QStringList()));
    QCOMPARE(ListLogFiles(dir.filePath("missing")), std::nullopt);
    QVERIFY(fixtures::WriteBytes(dir.filePath("file.htm"), "x"));
    QCOMPARE(ListLogFiles(dir.filePath("file.htm")), std::nullopt);
    QCOMPARE(ListLogFiles(QString()), std::nullopt);
}

QTEST_GUILESS_MAIN(TestDirListing)
#include "tst_dirlisting.moc"
