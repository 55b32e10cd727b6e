#pragma once

#include "iostatus.h"
#include "result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// The failure of a read of path: code CannotOpen or ShortRead, and a message naming the file and
// saying why (the code's own words when reason is empty). Every read says it in these words.
IoStatus ReadFailure(IoStatus::Code code, const QString &path, QString reason = QString());

// Whole-file reads. A failure is CannotOpen (the file cannot be opened, or is not a regular file:
// it is then never opened) or ShortRead (fewer bytes than its length came), with a message naming
// the file.
Result<QByteArray> ReadFileBytes(const QString &path);

// The file as text, decoded losslessly from CP932.
Result<QString> ReadFileText(const QString &path);

// The text of a list file of the program directory: CP932, or UTF-8 behind a UTF-8 byte order
// mark, which is passed over. A missing file reads as empty (or as fallback, when given); one
// that exists but cannot be read, or is saved in UTF-16, is a failure whose message names it.
Result<QString> ReadListFile(const QString &path, const QByteArray *fallback = nullptr);

// Reads a whole file in batches of at most batchBytes, for a file too long to hold twice: begin
// gets the file's length, then take each batch in order. Failures as with ReadFileBytes; after a
// short read nothing more is handed on, and what was handed on is to be thrown away.
IoStatus ReadFileInBatches(const QString &path, qint64 batchBytes,
    const std::function<void(qint64 length)> &begin, const std::function<void(QByteArrayView batch)> &take);

// ReadFileInBatches with each batch after the first read while the one before is worked on: take
// gets, beside the batch, readNext, which reads the next one (nothing after the last) and may be
// run once from any thread while take works; when take has not run it, it runs once take is done.
// With whole, the file is read into it, made to the file's length, and each batch is the stretch of
// it just read.
IoStatus ReadFileInBatchesAhead(const QString &path, qint64 batchBytes,
    const std::function<void(qint64 length)> &begin,
    const std::function<void(QByteArrayView batch, const std::function<void()> &readNext)> &take,
    QByteArray *whole = nullptr);
