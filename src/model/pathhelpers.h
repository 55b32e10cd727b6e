#pragma once

#include <QString>

// Paths as the list files hold them and users type them. On Unix "/" separates the parts; on
// Windows "\" and "/" both do, and a path may start with a drive ("C:\", "C:"), a UNC share
// ("\\server\share\") or a long-path prefix ("\\?\C:\", "\\?\UNC\server\share\"). The rules of
// either system can be asked for on any system, so both are tested everywhere.
enum class PathStyle { Unix, Windows };
#ifdef Q_OS_WIN
inline constexpr PathStyle NativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle NativePathStyle = PathStyle::Unix;
#endif

bool IsPathSeparator(QChar c, PathStyle style = NativePathStyle);
// The index of the last separator, -1 when there is none.
qsizetype LastSeparatorIndex(const QString &path, PathStyle style = NativePathStyle);
// How many characters of path are its root: "/" on Unix; a drive, a share or a long-path
// prefix (with the separator after it) on Windows; 0 for a relative path.
qsizetype RootLength(const QString &path, PathStyle style = NativePathStyle);
// The last part of path, after its last separator (and after a bare drive "C:").
QString FileNameOf(const QString &path, PathStyle style = NativePathStyle);

QString RemoveExtension(const QString &s);
QString ExtensionOf(const QString &s);
QString ParentDirectory(const QString &s, PathStyle style = NativePathStyle); // split at the last separator
// The directory that holds path: ParentDirectory, but the root ("/", "C:\", "\\server\share\")
// for a name directly in it.
QString ParentDirectoryOrRoot(const QString &path, PathStyle style = NativePathStyle);
// A directory and a name with one separator between them (none added after a separator): the
// kind the directory already uses, "\" on Windows when it has none.
QString JoinPath(const QString &directory, const QString &name, PathStyle style = NativePathStyle);
