#include "readfile.h"

#include "cp932.h"
#include "pathcheck.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

IoStatus readFailure(IoStatus::Code code, const QString &path, QString reason = QString())
{
    if (reason.isEmpty())
        reason = code == IoStatus::Code::ShortRead ? u"ファイルの途中までしか読めませんでした"_s
                                                   : u"ファイルを開けませんでした"_s;
    return IoStatus::failure(code, u"%1 を読み込めませんでした（%2）。"_s.arg(path, reason));
}

} // namespace

FileBytes ReadFileBytes(const QString &path)
{
    FileBytes result;
    // Checked before opening: opening a FIFO for reading waits for a writer that never comes.
    if (!IsRegularOrAbsent(path)) {
        result.status = readFailure(IoStatus::Code::CannotOpen, path, NotRegularReason(path));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = readFailure(IoStatus::Code::CannotOpen, path);
        return result;
    }
    const qint64 length = file.size();
    if (length > 0) {
        result.bytes = file.read(length);
        if (result.bytes.size() < length) {
            result.bytes.clear();
            result.status = readFailure(IoStatus::Code::ShortRead, path);
        }
    }
    return result;
}

FileText ReadFileText(const QString &path)
{
    FileBytes read = ReadFileBytes(path);
    return { Cp932::decode(read.bytes), std::move(read.status) };
}

IoStatus ReadFileInBatches(const QString &path, qint64 batchBytes, const std::function<void(qint64)> &begin,
    const std::function<void(QByteArrayView)> &take)
{
    if (!IsRegularOrAbsent(path))
        return readFailure(IoStatus::Code::CannotOpen, path, NotRegularReason(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return readFailure(IoStatus::Code::CannotOpen, path);
    const qint64 length = file.size();
    begin(length);
    QByteArray batch;
    for (qint64 done = 0; done < length;) {
        const qint64 want = std::min(batchBytes, length - done);
        batch.resize(want);
        if (file.read(batch.data(), want) != want)
            return readFailure(IoStatus::Code::ShortRead, path);
        take(batch);
        done += want;
    }
    return IoStatus::success();
}
