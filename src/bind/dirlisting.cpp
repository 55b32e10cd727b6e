#include "dirlisting.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

std::optional<QStringList> ListLogFiles(const QString &dir)
{
    // An empty path would make QDir list the working directory, which no board names.
    if (dir.isEmpty())
        return std::nullopt;
    const QDir directory(dir);
    if (!directory.exists() || !directory.isReadable())
        return std::nullopt;

    // Without QDir::CaseSensitive the name filters ignore letter case. Without QDir::System
    // FIFOs, sockets and devices are left out, and without QDir::Hidden so are dot files:
    // browsers never save pages under such names, and a hidden file is most likely an
    // editor's or the system's own.
    const QStringList filters = QString::fromLatin1(LogFilePattern).split(u';', Qt::SkipEmptyParts);
    const QFileInfoList entries = directory.entryInfoList(filters, QDir::Files, QDir::Unsorted);

    QStringList names;
    names.reserve(entries.size());
    for (const QFileInfo &info : entries) {
        if (info.isFile())
            names.append(info.fileName());
    }
    // No locale collation: the order must not change with the user's settings.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return names;
}
