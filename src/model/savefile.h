#pragma once

#include "iostatus.h"

#include <QByteArray>
#include <QString>

// Replaces the file at path with bytes through QSaveFile: on any failure the previous
// file stays whole and the message says why.
IoStatus WriteFileAtomically(const QString &path, const QByteArray &bytes);

// Reads a whole file in one piece; the error tells a file that cannot be opened from a
// short read (fewer bytes than its length).
struct FileBytes
{
    enum class Error { None, CannotOpen, ShortRead };
    QByteArray bytes;
    Error error = Error::None;
    bool ok() const { return error == Error::None; }
};
FileBytes ReadFileBytes(const QString &path);
