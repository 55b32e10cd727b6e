/*
 * Prepares the program's files in temporary directories and checks both the bytes on disk and the
 * stores loaded from them, then checks which directory is chosen to hold such files.
 * PrepareProgramFiles takes a directory, the stores to fill and the options, and returns a status
 * that names a failing file. initTestCase has to run first, as Qt does it, because
 * programDirectory deletes the per-user data directory and must find it redirected.
 */
#include "../support/testfiles.h"

#include <model/listfiles.h>
#include <model/programfiles.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using fixtures::ReadBytes;
using fixtures::WriteBytes;

namespace {

// Files that must exist empty are read with this marker for a missing one.
const QByteArray Unreadable = "<unreadable>";

// Both edges end in a half, so the loaded values show how they were rounded: 11287.5 has to become
// 11288 and 4567.5 has to become 4568, where cutting off the fraction would give 11287 and 4567.
ProgramFilesOptions WindowOptions(bool createSettingsFile)
{
    ProgramFilesOptions options;
    options.createSettingsFile = createSettingsFile;
    options.windowLeftTwips = 11287.5;
    options.windowTopTwips = 4567.5;
    return options;
}

} // namespace

class TestProgramFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartCreatesTheFourFiles();
    void existingFilesAreLeftAlone();
    void headlessNeverCreatesTheSettingsFile();
    void failuresAreReported();
    void firstStartDefaultDirectoryExists();
    void programDirectory_data();
    void programDirectory();

private:
    // A member, not a local of initTestCase: the directory must outlive every test that resolves
    // the data location, and is deleted with the test object.
    QTemporaryDir m_dataHome;
};

void TestProgramFiles::initTestCase()
{
    // The per-user data location, which these tests create and remove, lies in a folder of the
    // test's own, so that a run leaves nothing in the home directory (~/.qttest included).
    QVERIFY(m_dataHome.isValid());
#ifdef Q_OS_LINUX
    // Qt builds the per-user data path from this variable on Linux, so it must be set before the
    // first lookup.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
#else
    QStandardPaths::setTestModeEnabled(true);
#endif
    // AppDataLocation ends in the organization and application names. With the first one empty the
    // path ends in "/varnoke", which programDirectory checks.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(u"varnoke"_s);
}

void TestProgramFiles::firstStartCreatesTheFourFiles()
{
    QTemporaryDir dir;
    Stores stores;
    QVERIFY(PrepareProgramFiles(dir.path(), stores, WindowOptions(true)));

    QCOMPARE(ReadBytes(dir.filePath(SettingsFileName)),
        DefaultSettingsFileBytes(11287.5, 4567.5, FirstStartDefaultDirectory()));
    QCOMPARE(ReadBytes(dir.filePath(BbsListFileName), Unreadable), QByteArray());
    QCOMPARE(ReadBytes(dir.filePath(TypeListFileName)), DefaultTypeListFileBytes());
    QCOMPARE(ReadBytes(dir.filePath(BindLogFileName), Unreadable), QByteArray());

    // Loaded after creation: the window opens at the centred edges, to the even twip.
    QCOMPARE(stores.settings.SaveWindowPosition, qint16(1));
    QCOMPARE(stores.settings.WindowLeft, qint16(11288));
    QCOMPARE(stores.settings.WindowTop, qint16(4568));
    QCOMPARE(stores.settings.SerialByteSize, qint16(50));
    QVERIFY(stores.bbsList.isEmpty());
    QCOMPARE(stores.bbsTypeList.count(), 4);
    // Entries are numbered from 1, so with a count of 4 this is the last one.
    QCOMPARE(stores.bbsTypeList.at(4).TypeName, u"わいどねっと"_s);
}

void TestProgramFiles::existingFilesAreLeftAlone()
{
    QTemporaryDir dir;
    // LogHistory is 3 here and 10 on a first start, so the value loaded below shows whether the
    // file was read or the defaults were used.
    const QByteArray settings = "[Settings]\r\nLogHistory=3\r\n";
    const QByteArray boards = "[one]\r\nBbsType=mine\r\n";
    QVERIFY(WriteBytes(dir.filePath(SettingsFileName), settings));
    QVERIFY(WriteBytes(dir.filePath(BbsListFileName), boards));
    // An empty type list has to stay empty on disk and in memory: whether the file exists decides
    // if defaults are written, not whether it holds anything.
    QVERIFY(WriteBytes(dir.filePath(TypeListFileName), QByteArray())); // empty, not missing

    Stores stores;
    QVERIFY(PrepareProgramFiles(dir.path(), stores, WindowOptions(true)));
    QCOMPARE(ReadBytes(dir.filePath(SettingsFileName)), settings);
    QCOMPARE(ReadBytes(dir.filePath(BbsListFileName)), boards);
    QCOMPARE(ReadBytes(dir.filePath(TypeListFileName), Unreadable), QByteArray());
    QVERIFY(QFileInfo::exists(dir.filePath(BindLogFileName)));
    QCOMPARE(stores.settings.LogHistory, qint16(3));
    QCOMPARE(stores.bbsList.count(), 1);
    QCOMPARE(stores.bbsList.at(1).BbsType, u"mine"_s);
    QVERIFY(stores.bbsTypeList.isEmpty());
}

void TestProgramFiles::headlessNeverCreatesTheSettingsFile()
{
    QTemporaryDir dir;
    Stores stores;
    QVERIFY(PrepareProgramFiles(dir.path(), stores, WindowOptions(false)));
    QVERIFY(ProgramFileMissing(dir.path(), SettingsFileName));
    QVERIFY(!ProgramFileMissing(dir.path(), BbsListFileName));
    QVERIFY(!ProgramFileMissing(dir.path(), TypeListFileName));
    QVERIFY(!ProgramFileMissing(dir.path(), BindLogFileName));
    // The first-start values, in memory only.
    QCOMPARE(stores.settings.SaveWindowPosition, qint16(1));
    QCOMPARE(stores.settings.ShowBindLog, qint16(1));
    QCOMPARE(stores.settings.LogHistory, qint16(10));
    QCOMPARE(stores.settings.DefaultDirectory, FirstStartDefaultDirectory());
    QCOMPARE(stores.bbsTypeList.count(), 4);
}

void TestProgramFiles::failuresAreReported()
{
    // A directory where a file should be: it cannot be read, and the other files still come.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(TypeListFileName));
    Stores stores;
    // IoStatus tests true on success, so a single failing file makes the whole call count as
    // failed although the others were written.
    IoStatus status = PrepareProgramFiles(dir.path(), stores, WindowOptions(true));
    QVERIFY(!status);
    QVERIFY(status.message.contains(TypeListFileName));
    QVERIFY(!ProgramFileMissing(dir.path(), SettingsFileName));
    QVERIFY(!ProgramFileMissing(dir.path(), BindLogFileName));

    // Nothing can be created in a directory that does not exist; the first failure is named.
    status = PrepareProgramFiles(dir.filePath(u"gone"_s), stores, WindowOptions(true));
    QVERIFY(!status);
    QVERIFY(status.message.contains(SettingsFileName));
}

void TestProgramFiles::firstStartDefaultDirectoryExists()
{
    const QString dir = FirstStartDefaultDirectory();
    QVERIFY(!dir.isEmpty());
    QVERIFY(QFileInfo(dir).isDir());
}

void TestProgramFiles::programDirectory_data()
{
    QTest::addColumn<QString>("setup"); // "writable", "missing" or "settings, read-only"
    QTest::addColumn<bool>("ownDirectory");
#ifdef Q_OS_WIN
    QTest::newRow("writable directory") << "writable" << true;
#else
    // A build or installation directory is no place for the user's boards.
    QTest::newRow("writable directory without settings") << "writable" << false;
#endif
    // A settings file already there outweighs the missing write permission: the directory is still
    // the one chosen.
    QTest::newRow("settings there, directory read-only") << "settings, read-only" << true;
    QTest::newRow("directory not writable (absent)") << "missing" << false;
}

void TestProgramFiles::programDirectory()
{
    QFETCH(QString, setup);
    QFETCH(bool, ownDirectory);

    QTemporaryDir root;
    QString exeDir = root.filePath(u"bin"_s);
    if (setup != u"missing") {
        QVERIFY(QDir().mkpath(exeDir));
        if (setup == u"settings, read-only") {
            QVERIFY(WriteBytes(exeDir + u"/varnoke.ini"_s, "[Settings]\r\n"));
            // Write permission is taken away only after the settings file is written, since no
            // file could be created afterwards.
            QVERIFY(QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::ExeOwner));
        }
    }

    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#ifdef Q_OS_LINUX
    // Must stand before the removal below: a failed check returns from the test, so nothing
    // outside the temporary directory is deleted.
    QVERIFY2(dataDir.startsWith(m_dataHome.path() + u'/'), qPrintable(dataDir)); // never the user's own
#endif
    // Each row starts without the data directory, so finding it at the end shows that the decision
    // itself created it.
    QDir(dataDir).removeRecursively();
    const QString decided = DecideProgramDirectoryFor(exeDir);
    // Given back before any check can return early, or QTemporaryDir could not delete the settings
    // file inside. In the "missing" row there is nothing to change and the result is ignored.
    QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    if (ownDirectory) {
        QCOMPARE(decided, exeDir);
        // No file with "write-test" in its name may stay behind in the chosen directory, hidden
        // ones included.
        QVERIFY(QDir(exeDir).entryList(QDir::Files | QDir::Hidden).filter(u"write-test"_s).isEmpty());
    } else {
        QCOMPARE(decided, dataDir);
        QVERIFY(decided.endsWith(u"/varnoke"_s));
        QVERIFY(QFileInfo(decided).isDir()); // created when missing
    }
}

QTEST_GUILESS_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
