#include "pathcheck.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

#endif

using namespace Qt::Literals::StringLiterals;

namespace {

#ifdef Q_OS_UNIX
// The kind of what stat() found; st_mode of the link's target, links followed.
QString KindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return u"ディレクトリ"_s;
    if (S_ISFIFO(mode))
        return u"名前付きパイプ（FIFO）"_s;
    if (S_ISSOCK(mode))
        return u"ソケット"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"デバイス"_s;
    return u"特殊なファイル"_s;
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
        return u"通常のファイルではありません：ディレクトリ"_s;
    case PathKind::DanglingLink:
        return u"通常のファイルではありません：たどれないシンボリックリンク"_s;
    case PathKind::Other:
        break;
    }
    QString kind = u"特殊なファイル"_s;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        kind = KindName(st.st_mode);
#endif
    return u"通常のファイルではありません："_s + kind;
}
