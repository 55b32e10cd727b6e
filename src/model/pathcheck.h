#pragma once

#include "iostatus.h"

#include <QString>

#include <optional>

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

// How long a name and a path the file system can hold: in bytes of the name's native form
// (UTF-8) where the system counts bytes, in UTF-16 units on Windows.
struct PathLimits
{
    qsizetype nameMax = 255; // one file or directory name
    qsizetype pathMax = 4095; // the whole path as it is opened
};

// The limits of the file system that holds directory, or would hold it: a directory that
// does not exist yet is asked for through its nearest existing parent.
PathLimits PathLimitsFor(const QString &directory);

// The length of a name or path as the file system counts it (see PathLimits).
qsizetype NativeLength(const QString &text);
// The unit of NativeLength, for messages: "バイト" or "文字".
QString NativeLengthUnit();

// A path the file system cannot hold: which part is too long, how long it is and how long it
// may be.
struct PathLengthProblem
{
    enum class Part { FileName, DirectoryName, WholePath };
    Part part = Part::FileName;
    QString name; // the file or directory name that is too long; empty for the whole path
    qsizetype length = 0;
    qsizetype limit = 0;
};

// nullopt when every name in path and path itself fit the file system's limits, with nameRoom
// more on the file's name and on the whole path (a file written under a longer name first needs
// them); a problem's limit is then what is left for the name or the path as it is.
std::optional<PathLengthProblem> CheckPathLength(const QString &path, qsizetype nameRoom = 0);
