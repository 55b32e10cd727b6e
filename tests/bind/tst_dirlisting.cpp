#include "../support/testfiles.h"

#include <bind/dirlisting.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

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
    QVERIFY(QDir(dir.path()).mkdir(u"d.htm"_s));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"f.htm"_s)).constData(), 0600), 0);

    const std::optional<QStringList> names = ListLogFiles(dir.path());
    QVERIFY(names.has_value());
    const QStringList expected { u"A.htm"_s, u"a.htm"_s, u"a.Html"_s, u"a.htmx"_s, u"B.htm"_s, u"LOG.HTM"_s,
        u"x.CGI"_s, u"y.Pl"_s };
    QCOMPARE(*names, expected);
}

void TestDirListing::listLogFilesUnlistable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(ListLogFiles(dir.path()), std::optional<QStringList>(QStringList()));
    QCOMPARE(ListLogFiles(dir.filePath(u"missing"_s)), std::nullopt);
    QVERIFY(fixtures::WriteBytes(dir.filePath(u"file.htm"_s), "x"));
    QCOMPARE(ListLogFiles(dir.filePath(u"file.htm"_s)), std::nullopt);
    QCOMPARE(ListLogFiles(QString()), std::nullopt);
}

QTEST_GUILESS_MAIN(TestDirListing)
#include "tst_dirlisting.moc"
