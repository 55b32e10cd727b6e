#include "programfiles.h"

#include "listfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::Literals::StringLiterals;

namespace {

#ifdef Q_OS_WIN
// Permission bits say little (ACLs, root, read-only mounts): try to create a file there.
bool DirectoryWritable(const QString &dir)
{
    if (!QFileInfo(dir).isDir())
        return false;
    QTemporaryFile probe(dir + u"/.varnoke-write-test-XXXXXX"_s);
    return probe.open();
}
#endif

} // namespace

QString DecideProgramDirectoryFor(const QString &exeDir)
{
    // A varnoke.ini beside the executable makes a portable copy. On Windows a writable
    // program folder is one too, as users there expect; elsewhere the executable's directory
    // is a build or an installation, and cleaning or upgrading it must not take the boards.
    if (!ProgramFileMissing(exeDir, SettingsFileName))
        return exeDir;
#ifdef Q_OS_WIN
    if (DirectoryWritable(exeDir))
        return exeDir;
#endif
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Its answer can go unread: where the folder cannot be made, creating the program files in
    // it fails next, and that failure is told, naming the file.
    QDir().mkpath(dataDir);
    return dataDir;
}

QString DecideProgramDirectory()
{
    static const QString dir = DecideProgramDirectoryFor(QCoreApplication::applicationDirPath());
    return dir;
}

bool ProgramFileMissing(const QString &dir, const QString &name)
{
    return !QFileInfo::exists(dir + u'/' + name);
}

QString FirstStartDefaultDirectory()
{
#ifdef Q_OS_WIN
    const QString japaneseDesktop = u"C:\\WINDOWS\\ﾃﾞｽｸﾄｯﾌﾟ"_s;
    if (QFileInfo(japaneseDesktop).isDir())
        return japaneseDesktop;
#endif
    // The pickers start here, so it has to exist: the desktop when there is one, else home.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

IoStatus PrepareProgramFiles(
    const QString &dir, Stores &stores, const ProgramFilesOptions &options, QStringList *unreadableFiles)
{
    // A file that cannot be created does not stop the others or the load: the first failure
    // is reported, and whatever can be read is loaded.
    IoStatus first = IoStatus::success();
    const auto keepFirst = [&first](const IoStatus &status) {
        if (first && !status)
            first = status;
    };

    // Without the file (the headless command never creates it, and a failed write leaves
    // none), the first-start values are loaded in memory.
    QByteArray settingsFallback;
    const bool settingsMissing = ProgramFileMissing(dir, SettingsFileName);
    if (settingsMissing) {
        const QString defaultDirectory = FirstStartDefaultDirectory();
        settingsFallback
            = DefaultSettingsFileBytes(options.windowLeftTwips, options.windowTopTwips, defaultDirectory);
        if (options.createSettingsFile)
            keepFirst(WriteDefaultSettingsFile(
                dir, options.windowLeftTwips, options.windowTopTwips, defaultDirectory));
    }
    if (ProgramFileMissing(dir, BbsListFileName))
        keepFirst(WriteProgramFile(dir, BbsListFileName, QByteArray()));
    if (ProgramFileMissing(dir, TypeListFileName))
        keepFirst(WriteDefaultTypeListFile(dir));
    if (ProgramFileMissing(dir, BindLogFileName))
        keepFirst(WriteProgramFile(dir, BindLogFileName, QByteArray()));

    keepFirst(LoadStores(dir, stores, settingsMissing ? &settingsFallback : nullptr, unreadableFiles));
    return first;
}
