#pragma once

#include <QString>

// Paths as the list files hold them, "/" between the parts.

QString RemoveExtension(const QString &s);
QString ExtensionOf(const QString &s);
QString ParentDirectory(const QString &s); // split at the last "/"
// The directory that holds path: ParentDirectory, but the root for a name directly in it.
QString ParentDirectoryOrRoot(const QString &path);
// A directory and a name with one "/" between them (none added after the root).
QString JoinPath(const QString &directory, const QString &name);
