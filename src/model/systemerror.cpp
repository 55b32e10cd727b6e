#include "systemerror.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

#ifdef Q_OS_WIN
// Windows codes with no errno counterpart stay apart from errno values above this.
constexpr int WindowsErrorBase = 0x10000;
#endif

} // namespace

void ClearSystemError()
{
    errno = 0;
#ifdef Q_OS_WIN
    ::SetLastError(ERROR_SUCCESS);
#endif
}

int LastSystemError()
{
#ifdef Q_OS_WIN
    // Qt's file engine on Windows reports through GetLastError(), not errno.
    switch (const DWORD error = ::GetLastError()) {
    case ERROR_SUCCESS:
        return errno;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    default:
        return WindowsErrorBase + int(error);
    }
#else
    return errno;
#endif
}

QString SystemErrorReason(int code)
{
    switch (code) {
    case 0:
        return u"理由は不明です"_s;
    case ENOENT:
        return u"ファイルまたはディレクトリが見つかりません"_s;
    case EACCES:
    case EPERM:
        return u"アクセスが許可されていません"_s;
    case ENOTDIR:
        return u"パスの途中にディレクトリでないものがあります"_s;
    case EISDIR:
        return u"ディレクトリです"_s;
    case ENOSPC:
        return u"ディスクの空きが足りません"_s;
#ifdef EDQUOT
    case EDQUOT:
        return u"ディスクの使用量の上限に達しました"_s;
#endif
    case ENAMETOOLONG:
        return u"名前が長すぎます"_s;
    case EROFS:
        return u"読み取り専用のファイルシステムです"_s;
    case EFBIG:
        return u"ファイルが大きすぎます"_s;
    default:
        break;
    }
#ifdef Q_OS_WIN
    if (code >= WindowsErrorBase)
        return u"Windows のエラー番号 %1"_s.arg(code - WindowsErrorBase);
#endif
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    if (const char *name = ::strerrorname_np(code))
        return u"システムのエラー番号 %1、%2"_s.arg(QString::number(code), QLatin1StringView(name));
#endif
    return u"システムのエラー番号 %1"_s.arg(code);
}
