#include "pathcheck.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The kind of what stat() found; st_mode of the link's target, links followed.
QString KindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("ディレクトリ");
    if (S_ISFIFO(mode))
        return QStringLiteral("名前付きパイプ（FIFO）");
    if (S_ISSOCK(mode))
        return QStringLiteral("ソケット");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("デバイス");
    return QStringLiteral("特殊なファイル");
}
#endif

} // namespace

PathKind KindOfPath(const QString &path)
{
    if (path.isEmpty())
        return PathKind::Absent;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        struct stat link;
        return ::lstat(native.constData(), &link) == 0 ? PathKind::DanglingLink : PathKind::Absent;
    }
    if (S_ISREG(st.st_mode))
        return PathKind::RegularFile;
    return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::Other;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? PathKind::DanglingLink : PathKind::Absent;
    if (info.isDir())
        return PathKind::Directory;
    return info.isFile() ? PathKind::RegularFile : PathKind::Other;
#endif
}

bool IsRegularOrAbsent(const QString &path)
{
    const PathKind kind = KindOfPath(path);
    return kind == PathKind::RegularFile || kind == PathKind::Absent;
}

QString NotRegularReason(const QString &path)
{
    switch (KindOfPath(path)) {
    case PathKind::RegularFile:
    case PathKind::Absent:
        return QString();
    case PathKind::Directory:
        return QStringLiteral("通常のファイルではありません：ディレクトリ");
    case PathKind::DanglingLink:
        return QStringLiteral("通常のファイルではありません：たどれないシンボリックリンク");
    case PathKind::Other:
        break;
    }
    QString kind = QStringLiteral("特殊なファイル");
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        kind = KindName(st.st_mode);
#endif
    return QStringLiteral("通常のファイルではありません：") + kind;
}
