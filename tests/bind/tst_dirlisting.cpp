#include "../support/testfiles.h"

#include <bind/dirlisting.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::Literals::StringLiterals;

class TestDirListing : public QObject
{
    Q_OBJECT

private slots:
    void listLogFiles();
    void listLogFilesUnlistable_data();
    void listLogFilesUnlistable();
    void passedOverAsPage_data();
    void passedOverAsPage();
};

void TestDirListing::listLogFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : { "B.htm", "a.htm", "A.htm", "LOG.HTM", "a.Html", "x.CGI", "y.Pl", "a.htmx",
             "a.txt", "a.pl.bak", "cgi", ".hidden.htm" })
        QVERIFY(fixtures::WriteBytes(dir.filePath(QString::fromLatin1(name)), "x"));
    QVERIFY(QDir(dir.path()).mkdir(u"d.htm"_s));
#ifdef Q_OS_UNIX // a FIFO is no log file (Windows has none in the file system)
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"f.htm"_s)).constData(), 0600), 0);
#endif

    const Result<QStringList> names = ListLogFiles(dir.path());
    QVERIFY(names);
    QStringList expected { u"A.htm"_s, u"a.htm"_s, u"a.Html"_s, u"a.htmx"_s, u"B.htm"_s, u"LOG.HTM"_s,
        u"x.CGI"_s, u"y.Pl"_s };
#ifdef Q_OS_WIN
    expected.removeOne(u"A.htm"_s); // one file on Windows, under the name written first
#endif
    QCOMPARE(*names, expected);
}

// An empty directory lists as empty; anything else that cannot be listed says why.
void TestDirListing::listLogFilesUnlistable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty directory") << u"empty"_s << QString();
    QTest::newRow("missing") << u"missing"_s << u"ディレクトリが見つかりません"_s;
    QTest::newRow("a file") << u"file.htm"_s << u"ディレクトリではありません"_s;
    QTest::newRow("no name") << QString() << u"ディレクトリ名がありません"_s;
}

void TestDirListing::listLogFilesUnlistable()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"empty"_s));
    QVERIFY(fixtures::WriteBytes(dir.filePath(u"file.htm"_s), "x"));
    // QTemporaryDir::filePath with an empty name returns the directory itself, which exists, so
    // the "no name" row needs an explicit empty path.
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    const Result<QStringList> names = ListLogFiles(path);
    if (reason.isEmpty()) {
        QVERIFY(names);
        QCOMPARE(*names, QStringList());
        return;
    }
    QVERIFY(!names);
    QCOMPARE(
        names.status().message, u"ディレクトリ %1 の内容を読み取れませんでした（%2）。"_s.arg(path, reason));
}

// What the bind, the type detection and the encoding search all pass over in a page folder.
void TestDirListing::passedOverAsPage_data()
{
    QTest::addColumn<QString>("page"); // in the folder
    QTest::addColumn<QStringList>("outputFiles"); // "%1" stands for the folder
    QTest::addColumn<bool>("passedOver");
    QTest::newRow("a page") << u"log.htm"_s << QStringList { u"%1/out.htm"_s } << false;
    QTest::newRow("no output file") << u"log.htm"_s << QStringList { QString() } << false;
    QTest::newRow("an empty page") << u"empty.htm"_s << QStringList { u"%1/out.htm"_s } << true;
    QTest::newRow("the output file") << u"out.htm"_s << QStringList { u"%1/out.htm"_s } << true;
    QTest::newRow("the output file, spelt otherwise")
        << u"out.htm"_s << QStringList { u"%1//./out.htm"_s } << true;
    QTest::newRow("another board's output file")
        << u"out.htm"_s << QStringList { u"%1/log.htm"_s, u"%1/out.htm"_s } << true;
}

void TestDirListing::passedOverAsPage()
{
    QFETCH(QString, page);
    QFETCH(QStringList, outputFiles);
    QFETCH(bool, passedOver);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(fixtures::WriteBytes(dir.filePath(u"log.htm"_s), "<title>x</title>"));
    QVERIFY(fixtures::WriteBytes(dir.filePath(u"out.htm"_s), "<title>x</title>"));
    QVERIFY(fixtures::WriteBytes(dir.filePath(u"empty.htm"_s), QByteArray()));
    for (QString &output : outputFiles)
        output.replace(u"%1"_s, dir.path());
    QCOMPARE(PassedOverAsPage(dir.filePath(page), outputFiles), passedOver);
}

QTEST_GUILESS_MAIN(TestDirListing)
#include "tst_dirlisting.moc"
