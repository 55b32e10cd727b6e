#include "pathhelpers.h"

using namespace Qt::Literals::StringLiterals;

bool IsPathSeparator(QChar c, PathStyle style)
{
    return c == u'/' || (style == PathStyle::Windows && c == u'\\');
}

qsizetype LastSeparatorIndex(const QString &path, PathStyle style)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (IsPathSeparator(path.at(i), style))
            return i;
    }
    return -1;
}

namespace {

// The end of the part of path that starts at from: the next separator, or the end.
qsizetype PartEnd(const QString &path, qsizetype from, PathStyle style)
{
    qsizetype i = from;
    while (i < path.size() && !IsPathSeparator(path.at(i), style))
        ++i;
    return i;
}

bool IsDrive(const QString &path, qsizetype at)
{
    return path.size() >= at + 2 && path.at(at + 1) == u':' && path.at(at).isLetter()
        && path.at(at).unicode() < 0x80;
}

// "server\share" from at on, and the separator after it when there is one.
qsizetype ShareEnd(const QString &path, qsizetype at, PathStyle style)
{
    const qsizetype server = PartEnd(path, at, style);
    if (server >= path.size())
        return path.size();
    const qsizetype share = PartEnd(path, server + 1, style);
    return share < path.size() ? share + 1 : share;
}

} // namespace

qsizetype RootLength(const QString &path, PathStyle style)
{
    if (style == PathStyle::Unix)
        return path.startsWith(u'/') ? 1 : 0;
    const auto separatorAt
        = [&](qsizetype i) { return i < path.size() && IsPathSeparator(path.at(i), style); };
    if (path.startsWith(u"\\\\?\\"_s) || path.startsWith(u"\\\\.\\"_s)) {
        if (path.mid(4, 4).compare(u"UNC\\"_s, Qt::CaseInsensitive) == 0)
            return ShareEnd(path, 8, style);
        if (IsDrive(path, 4))
            return separatorAt(6) ? 7 : 6;
        return 4;
    }
    if (separatorAt(0) && separatorAt(1))
        return ShareEnd(path, 2, style);
    if (IsDrive(path, 0))
        return separatorAt(2) ? 3 : 2;
    return separatorAt(0) ? 1 : 0;
}

QString FileNameOf(const QString &path, PathStyle style)
{
    const qsizetype start = std::max(LastSeparatorIndex(path, style) + 1, RootLength(path, style));
    return path.mid(start);
}

QString RemoveExtension(const QString &s)
{
    const qsizetype dot = s.lastIndexOf(u'.');
    return dot < 0 ? s : s.left(dot);
}

QString ExtensionOf(const QString &s)
{
    const qsizetype dot = s.lastIndexOf(u'.');
    // The dot stays in the result, so RemoveExtension(s) + ExtensionOf(s) gives s again.
    return dot < 0 ? QString() : s.mid(dot);
}

QString ParentDirectory(const QString &s, PathStyle style)
{
    const qsizetype slash = LastSeparatorIndex(s, style);
    return slash < 0 ? QString() : s.left(slash);
}

QString ParentDirectoryOrRoot(const QString &path, PathStyle style)
{
    const qsizetype root = RootLength(path, style);
    const qsizetype slash = LastSeparatorIndex(path, style);
    if (root > 0 && slash < root)
        return path.left(root);
    return ParentDirectory(path, style);
}

QString JoinPath(const QString &directory, const QString &name, PathStyle style)
{
    if (!directory.isEmpty() && IsPathSeparator(directory.back(), style))
        return directory + name;
    QChar separator = u'/';
    if (style == PathStyle::Windows) {
        const qsizetype last = LastSeparatorIndex(directory, style);
        separator = last < 0 ? u'\\' : directory.at(last);
    }
    return directory + separator + name;
}
