#pragma once

#include "iostatus.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

// Replacing a file, or making one where the system cannot make a file without a name, the
// writer first writes under the name followed by "." and six letters, then renames: a name must
// leave this much room below the file system's limit.
inline constexpr qsizetype AtomicWriteNameRoom = 7;

// Whether name is one the writer gives the temporary copy of a file named finalName (a name alone,
// no directory): finalName, ".", and six ASCII letters. A writer killed before its rename leaves
// such a copy.
bool IsAtomicWriteTemporaryName(const QString &name, const QString &finalName);

// Replaces the file at path with bytes through QSaveFile: on any failure the previous file stays
// whole, the code is CannotWrite and the message names the file and says why. Only a regular file
// (or a link to one) is replaced; anything else at path is refused untouched.
IoStatus WriteFileAtomically(const QString &path, const QByteArray &bytes);

// Removes the file at path (a link itself, not what it leads to). Success too when nothing is
// there any more; a failure (CannotRemove) names the file and says why, and the file stays.
IoStatus RemoveFile(const QString &path);

// The same for a file made piece by piece, so that it never has to be in memory whole: write puts
// the pieces into the device in order and returns false when a write fell short or it gives up.
IoStatus WriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write);

// Lets the system begin putting what has been written into file so far on disk while more is
// written, so that the sync before the rename has less left to wait for. Does nothing where the
// system has no such call; a failure shows in the writes and the commit that follow.
void StartWriteBack(QIODevice &file);
