#include "fileidentity.h"

#ifdef Q_OS_LINUX
#include <QFile>

#include <sys/stat.h>
#else
#include <QFileInfo>
#endif

namespace {

#ifdef Q_OS_LINUX
qint64 Nanoseconds(const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }
#endif

} // namespace

std::optional<FileIdentity> IdentityOfFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
#ifdef Q_OS_LINUX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity { qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), Nanoseconds(st.st_mtim),
        Nanoseconds(st.st_ctim) };
#else
    // Qt names no file index here: a file renamed into place shows in its creation time instead.
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return FileIdentity { -1, -1, info.size(), info.lastModified().toMSecsSinceEpoch(),
        info.birthTime().toMSecsSinceEpoch() };
#endif
}
