#include "pickerstart.h"

#include <model/pathhelpers.h>

#include <QDir>
#include <QFileInfo>

namespace {

bool IsDirectory(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString Absolute(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

QString FallbackDirectory(const QString &defaultDirectory)
{
    if (IsDirectory(defaultDirectory))
        return Absolute(defaultDirectory);
    return QDir::homePath();
}

FilePickerStart FilePickerStartOf(
    const QString &outputFileName, const QString &title, const QString &defaultDirectory)
{
    if (outputFileName.isEmpty())
        return { FallbackDirectory(defaultDirectory), title + QLatin1String(".htm") };
    const QString name = FileNameOf(outputFileName);
    const QString directory
        = name.size() == outputFileName.size() ? QString() : ParentDirectoryOrRoot(outputFileName);
    if (!IsDirectory(directory))
        return { FallbackDirectory(defaultDirectory), name };
    return { Absolute(directory), name };
}

QString DirPickerStartOf(const QString &startText, const QString &defaultDirectory)
{
    // A path that does not exist goes straight to the fallback, even when its parent does exist.
    if (startText.isEmpty() || !QFileInfo::exists(startText))
        return FallbackDirectory(defaultDirectory);
    if (IsDirectory(startText))
        return Absolute(startText);
    // A file: its directory. Anything else that cannot be opened starts at the fallback.
    const QString parent = ParentDirectoryOrRoot(startText);
    return IsDirectory(parent) ? Absolute(parent) : FallbackDirectory(defaultDirectory);
}
