#include "readfile.h"

#include "cp932.h"
#include "pathcheck.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

IoStatus ReadFailure(IoStatus::Code code, const QString &path, QString reason)
{
    if (reason.isEmpty())
        reason = code == IoStatus::Code::ShortRead ? u"ファイルの途中までしか読めませんでした"_s
                                                   : u"ファイルを開けませんでした"_s;
    return IoStatus::failure(code, u"%1 を読み込めませんでした（%2）。"_s.arg(path, reason));
}

namespace {

// Opens path for reading, the failure given as the readers report it.
IoStatus OpenForReading(const QString &path, QFile &file)
{
    // Checked before opening: opening a FIFO for reading waits for a writer that never comes.
    if (!IsRegularOrAbsent(path))
        return ReadFailure(IoStatus::Code::CannotOpen, path, NotRegularReason(path));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadFailure(IoStatus::Code::CannotOpen, path);
    return IoStatus::success();
}

} // namespace

Result<QByteArray> ReadFileBytes(const QString &path)
{
    QFile file;
    if (IoStatus opened = OpenForReading(path, file); !opened)
        return opened;
    const qint64 length = file.size();
    if (length <= 0)
        return QByteArray();
    // Made to the file's size: QIODevice::read(qint64) would round the block up to a power of two.
    QByteArray bytes(length, Qt::Uninitialized);
    if (file.read(bytes.data(), length) < length)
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

Result<QString> ReadListFile(const QString &path, const QByteArray *fallback)
{
    if (!QFileInfo::exists(path))
        return fallback ? Cp932::Decode(*fallback) : QString();
    const Result<QByteArray> bytes = ReadFileBytes(path);
    if (!bytes)
        return bytes.status();
    const QByteArrayView view(*bytes);
    // Editors that add a byte order mark: read as UTF-16, the whole file would be mangled, and
    // written back, lost.
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF"))
        return ReadFailure(IoStatus::Code::CannotOpen, path,
            u"UTF-16 で保存されていて、Shift-JIS ではありません。Shift-JIS で保存し直してください"_s);
    if (view.startsWith("\xEF\xBB\xBF")) {
        // The mark says the text after it is UTF-8; where it is not, it is read as CP932 as always.
        const QByteArrayView text = view.sliced(3);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = utf8(text);
        return utf8.hasError() ? Cp932::Decode(text) : decoded;
    }
    return Cp932::Decode(view);
}

IoStatus ReadFileInBatches(const QString &path, qint64 batchBytes, const std::function<void(qint64)> &begin,
    const std::function<void(QByteArrayView)> &take)
{
    // The next batch is then read once take is done, into the other of the two buffers.
    return ReadFileInBatchesAhead(
        path, batchBytes, begin, [&](QByteArrayView batch, const std::function<void()> &) { take(batch); });
}

IoStatus ReadFileInBatchesAhead(const QString &path, qint64 batchBytes,
    const std::function<void(qint64 length)> &begin,
    const std::function<void(QByteArrayView batch, const std::function<void()> &readNext)> &take,
    QByteArray *whole)
{
    QFile file;
    if (IoStatus opened = OpenForReading(path, file); !opened)
        return opened;
    const qint64 length = file.size();
    begin(length);
    if (whole)
        *whole = length > 0 ? QByteArray(length, Qt::Uninitialized) : QByteArray();
    // Two buffers, made once: take reads one while the next batch goes into the other. Read
    // whole, each batch goes into its own place instead.
    QByteArray buffers[2];
    QByteArrayView batches[2];
    qint64 readTo = 0;
    bool shortRead = false;
    const auto readInto = [&](int slot) {
        const qint64 want = std::min(batchBytes, length - readTo);
        char *at = nullptr;
        if (whole) {
            at = whole->data() + readTo;
        } else {
            buffers[slot].resize(want);
            at = buffers[slot].data();
        }
        if (file.read(at, want) != want)
            shortRead = true;
        batches[slot] = QByteArrayView(at, want);
        readTo += want;
    };
    if (length <= 0)
        return IoStatus::success();
    readInto(0);
    for (int current = 0;; current = 1 - current) {
        if (shortRead)
            return ReadFailure(IoStatus::Code::ShortRead, path);
        const bool last = readTo >= length;
        bool nextRead = last;
        const std::function<void()> readNext = [&] {
            if (nextRead)
                return;
            nextRead = true;
            readInto(1 - current);
        };
        take(batches[current], readNext);
        if (last)
            return IoStatus::success();
        readNext();
    }
}
