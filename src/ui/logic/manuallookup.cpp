#include "manuallookup.h"

#include "mainlistlogic.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

// The build names the installed data and documentation folders relative to the installed
// executables; a build that is not installed finds nothing there.
#ifndef VARNOKE_BIN_TO_DATADIR
#define VARNOKE_BIN_TO_DATADIR "../share/varnoke"
#endif
#ifndef VARNOKE_BIN_TO_DOCDIR
#define VARNOKE_BIN_TO_DOCDIR "../share/doc/varnoke"
#endif

// Where the build put the executables and the manual it was built from; empty in a build that
// does not say.
#ifndef VARNOKE_BUILD_EXE_DIR
#define VARNOKE_BUILD_EXE_DIR ""
#endif
#ifndef VARNOKE_SOURCE_MANUAL
#define VARNOKE_SOURCE_MANUAL ""
#endif

BuildTree BuiltIn()
{
    return { QString::fromUtf8(VARNOKE_BUILD_EXE_DIR), QString::fromUtf8(VARNOKE_SOURCE_MANUAL) };
}

QStringList ManualCandidates(const QString &programDir, const QString &executableDir, const BuildTree &build)
{
    QStringList candidates;
    const auto add = [&candidates](const QString &path) {
        const QString clean = QDir::cleanPath(path);
        if (!path.isEmpty() && !candidates.contains(clean))
            candidates << clean;
    };
    if (!programDir.isEmpty())
        add(QDir(programDir).filePath(ManualFileName));
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        add(QDir(dir).filePath(ManualFileName));
    if (!executableDir.isEmpty()) {
        const QDir exe(executableDir);
        add(exe.filePath(QString::fromUtf8(VARNOKE_BIN_TO_DATADIR) + u'/' + ManualFileName));
        add(exe.filePath(QString::fromUtf8(VARNOKE_BIN_TO_DOCDIR) + u'/' + ManualFileName));
    }
    // Only a program still in its build folder: an installed copy never reads the source tree.
    if (!build.executableDir.isEmpty() && !build.manual.isEmpty() && !executableDir.isEmpty()
        && QDir::cleanPath(QDir(executableDir).absolutePath()) == QDir::cleanPath(build.executableDir))
        add(build.manual);
    return candidates;
}

QString FindManual(const QString &programDir, const QString &executableDir, const BuildTree &build)
{
    for (const QString &path : ManualCandidates(programDir, executableDir, build)) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}
