/*
 * Reads files whole or batch by batch and turns a failed read into a status whose message names
 * the path. Both byte readers refuse a path that holds something other than a regular file before
 * opening it, take the length once, and treat fewer bytes as a failure. Text reading decodes what
 * the whole-file reading returns.
 */
#include "readfile.h"

#include "cp932.h"
#include "pathcheck.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

IoStatus ReadFailure(IoStatus::Code code, const QString &path, QString reason)
{
    if (reason.isEmpty())
        reason = code == IoStatus::Code::ShortRead ? u"ファイルの途中までしか読めませんでした"_s
                                                   : u"ファイルを開けませんでした"_s;
    return IoStatus::failure(code, u"%1 を読み込めませんでした（%2）。"_s.arg(path, reason));
}

Result<QByteArray> ReadFileBytes(const QString &path)
{
    // Checked before opening: opening a FIFO for reading waits for a writer that never comes.
    if (!IsRegularOrAbsent(path))
        return ReadFailure(IoStatus::Code::CannotOpen, path, NotRegularReason(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadFailure(IoStatus::Code::CannotOpen, path);
    const qint64 length = file.size();
    // An empty file is a success with no bytes, not a failure.
    if (length <= 0)
        return QByteArray();
    QByteArray bytes = file.read(length);
    if (bytes.size() < length)
        return ReadFailure(IoStatus::Code::ShortRead, path);
    return bytes;
}

Result<QString> ReadFileText(const QString &path)
{
    Result<QByteArray> read = ReadFileBytes(path);
    if (!read)
        return read.status();
    return Cp932::Decode(*read);
}

IoStatus ReadFileInBatches(const QString &path, qint64 batchBytes, const std::function<void(qint64)> &begin,
    const std::function<void(QByteArrayView)> &take)
{
    if (!IsRegularOrAbsent(path))
        return ReadFailure(IoStatus::Code::CannotOpen, path, NotRegularReason(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadFailure(IoStatus::Code::CannotOpen, path);
    const qint64 length = file.size();
    begin(length);
    QByteArray batch;
    for (qint64 done = 0; done < length;) {
        // batchBytes must be above 0, or done would never advance. A length of 10 with batches of
        // 4 gives 4, 4 and 2.
        const qint64 want = std::min(batchBytes, length - done);
        batch.resize(want);
        if (file.read(batch.data(), want) != want)
            return ReadFailure(IoStatus::Code::ShortRead, path);
        // The view points into batch, which the next round overwrites, so take must copy what it
        // keeps.
        take(batch);
        done += want;
    }
    return IoStatus::success();
}
