/*
 * Builds the ordered list of places where the manual may lie and picks the first that holds it.
 * ManualCandidates only composes paths and FindManual tests them, so the order of the list decides
 * which copy wins.
 */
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

QStringList ManualCandidates(const QString &programDir, const QString &executableDir)
{
    QStringList candidates;
    const auto add = [&candidates](const QString &path) {
        // Cleaning resolves "..", so /usr/bin/../share/varnoke/varnoke.txt becomes
        // /usr/share/varnoke/varnoke.txt and is dropped if a data location already gave it.
        const QString clean = QDir::cleanPath(path);
        if (!path.isEmpty() && !candidates.contains(clean))
            candidates << clean;
    };
    // A QDir made from an empty path stands for the working directory, which is not among the
    // places to search.
    if (!programDir.isEmpty())
        add(QDir(programDir).filePath(ManualFileName));
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        add(QDir(dir).filePath(ManualFileName));
    if (!executableDir.isEmpty()) {
        const QDir exe(executableDir);
        // filePath returns an absolute path unchanged, so the build may also name these folders
        // absolutely.
        add(exe.filePath(QString::fromUtf8(VARNOKE_BIN_TO_DATADIR) + u'/' + ManualFileName));
        add(exe.filePath(QString::fromUtf8(VARNOKE_BIN_TO_DOCDIR) + u'/' + ManualFileName));
    }
    return candidates;
}

QString FindManual(const QString &programDir, const QString &executableDir)
{
    for (const QString &path : ManualCandidates(programDir, executableDir)) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}
