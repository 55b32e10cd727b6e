#pragma once

#include "iostatus.h"

#include <QString>

// What stands at a path, a symbolic link followed to what it points at. A link that points at
// nothing is told apart from nothing at all: creating a file there would create it wherever the
// link points.
enum class PathKind { Absent, RegularFile, Directory, DanglingLink, Other };

PathKind KindOfPath(const QString &path);

// The program reads and replaces regular files only (a link to one is followed, as users link
// their archives). A FIFO would block the reader for ever, and replacing a device, a socket or a
// directory, or writing through a link that leads nowhere, would put an HTML file where none
// belongs: such paths are refused with a message that says what stands there.
bool IsRegularOrAbsent(const QString &path);

// What stands at path when it is neither a regular file nor absent, for messages:
// "通常のファイルではありません：ディレクトリ" and the like; empty otherwise.
QString NotRegularReason(const QString &path);
