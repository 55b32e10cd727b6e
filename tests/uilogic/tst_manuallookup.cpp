// Where the help menu finds the manual: the program directory first, then where an
// installation keeps it.

#include <ui/logic/manuallookup.h>

#include "../support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestManualLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findManual_data();
    void findManual();
    void sourceManualOfTheBuild_data();
    void sourceManualOfTheBuild();
    void buildNamesItsOwnManual();

private:
    QString at(const QString &relative) const { return m_root.filePath(relative); }

    QTemporaryDir m_root;
};

void TestManualLookup::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Without an organization name the data folders end in "varnoke" alone, as the paths in the
    // table expect.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(u"varnoke"_s);
    // The data locations: one per user, two of the system's, all in the test's folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(at(u"user-data"_s)));
    // A list separated by colons, searched from left to right: local-data comes before
    // system-data.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(at(u"local-data"_s) + u':' + at(u"system-data"_s)));
}

void TestManualLookup::findManual_data()
{
    QTest::addColumn<QStringList>("manuals"); // where varnoke.txt is put, below the test's folder
    QTest::addColumn<QString>("found"); // empty: none

    const QString prog = u"program/varnoke.txt"_s;
    const QString user = u"user-data/varnoke/varnoke.txt"_s;
    const QString local = u"local-data/varnoke/varnoke.txt"_s;
    const QString system = u"system-data/varnoke/varnoke.txt"_s;
    const QString data = u"prefix/share/varnoke/varnoke.txt"_s;
    const QString doc = u"prefix/share/doc/varnoke/varnoke.txt"_s;

    QTest::newRow("nowhere") << QStringList() << QString();
    QTest::newRow("program directory only") << QStringList { prog } << prog;
    QTest::newRow("program directory before every installed one")
        << QStringList { prog, user, system, data, doc } << prog;
    QTest::newRow("per-user data before the system's") << QStringList { user, system } << user;
    // The row names system before local, yet local is found: the order of the environment variable
    // decides, not the order in which the files were made.
    QTest::newRow("system data directories in their order") << QStringList { system, local } << local;
    QTest::newRow("installed under /usr") << QStringList { system } << system;
    // The executable's directory is prefix/bin, and prefix/share is in neither variable, so it can
    // be reached only from there. Its data folder goes before its documentation folder.
    QTest::newRow("prefix the data locations do not list: its data folder")
        << QStringList { doc, data } << data;
    QTest::newRow("prefix: its documentation folder") << QStringList { doc } << doc;
    // The slash at the end tells findManual to make a directory instead of a file.
    QTest::newRow("a folder of that name is no manual")
        << QStringList { u"program/varnoke.txt/"_s } << QString();
}

void TestManualLookup::findManual()
{
    QFETCH(QStringList, manuals);
    QFETCH(QString, found);
#ifdef Q_OS_WIN
    if (found.endsWith(u"-data/varnoke/varnoke.txt"_s))
        QSKIP("the data folders looked in are XDG's; on Windows the manual lies beside the program");
#endif

    const QString program = at(u"program"_s);
    const QString exeDir = at(u"prefix/bin"_s);
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(exeDir));
    for (const QString &manual : std::as_const(manuals)) {
        if (manual.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(at(manual)));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(at(manual)).path()));
            QVERIFY(fixtures::WriteBytes(at(manual), "manual"));
        }
    }

    const QString result = FindManual(program, exeDir);
    QCOMPARE(result, found.isEmpty() ? QString() : QDir::cleanPath(at(found)));

    for (const QString &manual : std::as_const(manuals))
        QVERIFY(
            QFileInfo(at(manual)).isDir() ? QDir(at(manual)).removeRecursively() : QFile::remove(at(manual)));
}

void TestManualLookup::sourceManualOfTheBuild_data()
{
    QTest::addColumn<QString>("exeDir"); // where the program runs, below the test's folder
    QTest::addColumn<bool>("inProgramDir"); // a manual in the program directory too
    QTest::addColumn<QString>("found");
    QTest::newRow("started in its build folder") << u"build/src"_s << false << u"source/doc/varnoke.txt"_s;
    QTest::newRow("written as the build names it")
        << u"build/src/../src/"_s << false << u"source/doc/varnoke.txt"_s;
    QTest::newRow("the program directory's first") << u"build/src"_s << true << u"program/varnoke.txt"_s;
    QTest::newRow("installed elsewhere: never the source") << u"prefix/bin"_s << false << QString();
    QTest::newRow("another folder of the build") << u"build/tests"_s << false << QString();
}

// A program started where it was built (scripts/run.sh) finds the manual it was built from, after
// every other place.
void TestManualLookup::sourceManualOfTheBuild()
{
    QFETCH(QString, exeDir);
    QFETCH(bool, inProgramDir);
    QFETCH(QString, found);
    QTemporaryDir root;
    const auto at = [&root](const QString &relative) { return root.filePath(relative); };
    for (const QString &dir :
        { u"program"_s, u"build/src"_s, u"build/tests"_s, u"prefix/bin"_s, u"source/doc"_s })
        QVERIFY(QDir().mkpath(at(dir)));
    QVERIFY(fixtures::WriteBytes(at(u"source/doc/varnoke.txt"_s), "manual"));
    if (inProgramDir)
        QVERIFY(fixtures::WriteBytes(at(u"program/varnoke.txt"_s), "manual"));
    const BuildTree build { at(u"build/src"_s), at(u"source/doc/varnoke.txt"_s) };
    QCOMPARE(FindManual(at(u"program"_s), at(exeDir), build), found.isEmpty() ? QString() : at(found));
}

// This build's own: the folder of its executables and the manual beside these tests' sources.
void TestManualLookup::buildNamesItsOwnManual()
{
    const BuildTree build = BuiltIn();
    QCOMPARE(QDir::cleanPath(build.manual),
        QDir::cleanPath(QString::fromUtf8(VARNOKE_TESTDATA "/../doc/varnoke.txt")));
    QVERIFY(QFileInfo(build.manual).isFile());
    QVERIFY(QFileInfo(QDir(build.executableDir).filePath(u"varnoke"_s)).exists()
        || QFileInfo(QDir(build.executableDir).filePath(u"varnoke.exe"_s)).exists());
}

QTEST_GUILESS_MAIN(TestManualLookup)
#include "tst_manuallookup.moc"
