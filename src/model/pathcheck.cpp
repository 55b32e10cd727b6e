#include "pathcheck.h"

#include "pathhelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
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

namespace {

#ifdef Q_OS_UNIX
// pathconf()'s answer, or the system's constant when the file system gives none.
qsizetype AskPathConf(const QByteArray &native, int name, qsizetype fallback)
{
    const long value = ::pathconf(native.constData(), name);
    return value > 0 ? qsizetype(value) : fallback;
}
#endif

} // namespace

PathLimits PathLimitsFor(const QString &directory)
{
    PathLimits limits;
#ifdef Q_OS_WIN
    Q_UNUSED(directory);
    // Qt opens a long path through the \\?\ prefix, which lifts the limit of 260 units to
    // 32,767, the prefix and the closing null included.
    limits.nameMax = 255;
    limits.pathMax = 32767 - 4 - 1;
#elif defined(Q_OS_UNIX)
    QString existing
        = QDir::cleanPath(QFileInfo(directory.isEmpty() ? u"."_s : directory).absoluteFilePath());
    while (!QFileInfo(existing).isDir() && existing != QDir::rootPath())
        existing = QFileInfo(existing).path();
    const QByteArray native = QFile::encodeName(existing);
    limits.nameMax = AskPathConf(native, _PC_NAME_MAX, NAME_MAX);
    // The system's count holds the closing null.
    limits.pathMax = AskPathConf(native, _PC_PATH_MAX, PATH_MAX) - 1;
#else
    Q_UNUSED(directory);
#endif
    return limits;
}

qsizetype NativeLength(const QString &text)
{
#ifdef Q_OS_WIN
    return text.size();
#else
    return QFile::encodeName(text).size();
#endif
}

QString NativeLengthUnit()
{
#ifdef Q_OS_WIN
    return u"文字"_s;
#else
    return u"バイト"_s;
#endif
}

std::optional<PathLengthProblem> CheckPathLength(const QString &path, qsizetype nameRoom)
{
    const QString separated = QDir::fromNativeSeparators(path);
    const QStringList names = separated.split(u'/');
    const auto problem = [&](qsizetype index, qsizetype limit) {
        const bool fileName = index + 1 == names.size();
        const auto part
            = fileName ? PathLengthProblem::Part::FileName : PathLengthProblem::Part::DirectoryName;
        return PathLengthProblem { part, names.at(index), NativeLength(names.at(index)),
            fileName ? limit - nameRoom : limit };
    };
    QString existing = separated.startsWith(u'/') ? u"/"_s : QString();
    const PathLimits limits = PathLimitsFor(existing.isEmpty() ? u"."_s : existing);
    if (const qsizetype length = NativeLength(path); length + nameRoom > limits.pathMax)
        return PathLengthProblem { PathLengthProblem::Part::WholePath, QString(), length,
            limits.pathMax - nameRoom };
#ifdef Q_OS_UNIX
    // The system's own answer where it can give one: looking up a name too long for the file
    // system that would hold it fails so, whatever the file system counts. Names below a
    // directory that does not exist yet are measured against its nearest existing parent's.
    const auto join = [](const QString &directory, const QString &name) -> QString {
        if (directory.isEmpty())
            return name;
        return directory.endsWith(u'/') ? QString(directory + name) : QString(directory + u'/' + name);
    };
    bool lookedUp = true;
    std::optional<PathLimits> below;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty())
            continue;
        const QString candidate = join(existing, names.at(i));
        if (lookedUp) {
            struct stat st;
            if (::stat(QFile::encodeName(candidate).constData(), &st) == 0) {
                existing = candidate;
                continue;
            }
            const int error = errno;
            below = PathLimitsFor(existing.isEmpty() ? u"."_s : existing);
            if (error == ENAMETOOLONG)
                return problem(i, below->nameMax);
            lookedUp = false;
            if (error == ENOENT)
                continue; // the file system looked the name up and found it could be there
        }
        if (NativeLength(names.at(i)) > below->nameMax)
            return problem(i, below->nameMax);
    }
    // The file's name fits as it is; the room beside it is measured against the limit of the
    // directory that holds it (or would).
    if (nameRoom > 0) {
        const qsizetype nameMax = PathLimitsFor(ParentDirectoryOrRoot(separated)).nameMax;
        if (NativeLength(names.last()) + nameRoom > nameMax)
            return problem(names.size() - 1, nameMax);
    }
#else
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (NativeLength(names.at(i)) + (i + 1 == names.size() ? nameRoom : 0) > limits.nameMax)
            return problem(i, limits.nameMax);
    }
#endif
    return std::nullopt;
}
