/*
 * Cuts and joins path strings by their text alone, never asking the file system.
 */
#include "pathhelpers.h"

using namespace Qt::Literals::StringLiterals;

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

QString ParentDirectory(const QString &s)
{
    const qsizetype slash = s.lastIndexOf(u'/');
    return slash < 0 ? QString() : s.left(slash);
}

QString ParentDirectoryOrRoot(const QString &path)
{
    const QString parent = ParentDirectory(path);
    // ParentDirectory is empty for both "/a" and "a"; the leading slash tells them apart.
    return parent.isEmpty() && path.startsWith(u'/') ? u"/"_s : parent;
}

QString JoinPath(const QString &directory, const QString &name)
{
    return directory.endsWith(u'/') ? QString(directory + name) : QString(directory + u'/' + name);
}
