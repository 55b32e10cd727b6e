#pragma once

#include "iostatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Whole-file reads. A failure is CannotOpen (the file cannot be opened, or is not a regular file:
// it is then never opened) or ShortRead (fewer bytes than its length came), with a message naming
// the file; the contents are then empty.

struct FileBytes
{
    QByteArray bytes;
    IoStatus status;
};
FileBytes ReadFileBytes(const QString &path);

// The file as text, decoded losslessly from CP932.
struct FileText
{
    QString text;
    IoStatus status;
};
FileText ReadFileText(const QString &path);

// Reads a whole file in batches of at most batchBytes, for a file too long to hold twice: begin
// gets the file's length, then take each batch in order. Failures as with ReadFileBytes; after a
// short read nothing more is handed on, and what was handed on is to be thrown away.
IoStatus ReadFileInBatches(const QString &path, qint64 batchBytes,
    const std::function<void(qint64 length)> &begin, const std::function<void(QByteArrayView batch)> &take);
