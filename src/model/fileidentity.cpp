#include "fileidentity.h"

#ifdef Q_OS_LINUX
#include <QFile>

#include <sys/stat.h>
#elif defined(Q_OS_WIN)
#include <QDir>
#include <QFileInfo>

#include <windows.h>
#else
#include <QFileInfo>
#endif

namespace {

#ifdef Q_OS_LINUX
qint64 Nanoseconds(const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }
#elif defined(Q_OS_WIN)
qint64 Joined(DWORD high, DWORD low) { return qint64((quint64(high) << 32) | low); }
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
#elif defined(Q_OS_WIN)
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    // The file index is Windows' inode: a page renamed into place keeps neither it nor, outside
    // the file system's tunnelling, its creation time. Reading attributes alone shares with any
    // other opener.
    const QString native = QDir::toNativeSeparators(path);
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool read = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!read)
        return std::nullopt;
    return FileIdentity { qint64(info.dwVolumeSerialNumber), Joined(info.nFileIndexHigh, info.nFileIndexLow),
        Joined(info.nFileSizeHigh, info.nFileSizeLow),
        Joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime),
        Joined(info.ftCreationTime.dwHighDateTime, info.ftCreationTime.dwLowDateTime) };
#else
    // Qt names no file index here: a file renamed into place shows in its creation time instead.
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return FileIdentity { -1, -1, info.size(), info.lastModified().toMSecsSinceEpoch(),
        info.birthTime().toMSecsSinceEpoch() };
#endif
}
