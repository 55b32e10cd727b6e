#include "titlescan.h"

#include <model/readfile.h>

#include <QFile>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;
// The bytes kept of a page that is read far for its title: enough to tell its encoding.
constexpr qsizetype KeptBytes = 1024 * 1024;

// Appends one line; true when it closes the title, so that reading stops there. "</title>" is
// ASCII, and in every encoding here its bytes stand for themselves wherever they occur.
bool AppendLine(PageStart &start, const QByteArray &line)
{
    start.lines.append(line);
    return line.toLower().contains("</title>");
}

} // namespace

Result<PageStart> ReadPageStart(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadFailure(IoStatus::Code::CannotOpen, path);

    PageStart start;
    QByteArray line;
    bool lfMayFollowCr = false; // a CR ended the previous chunk: its LF belongs to that line end
    for (;;) {
        const QByteArray chunk = file.read(ChunkSize);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return ReadFailure(IoStatus::Code::ShortRead, path);
            break;
        }
        if (start.read.size() < KeptBytes)
            start.read += chunk;
        qsizetype from = lfMayFollowCr && chunk.front() == '\n' ? 1 : 0;
        lfMayFollowCr = false;
        for (;;) {
            const qsizetype cr = chunk.indexOf('\r', from);
            if (cr < 0) {
                line.append(chunk.sliced(from));
                break;
            }
            line.append(chunk.sliced(from, cr - from));
            if (AppendLine(start, line)) {
                start.whole = file.atEnd() && start.read.size() == file.size();
                return start;
            }
            line.clear();
            from = cr + 1;
            if (from == chunk.size())
                lfMayFollowCr = true;
            else if (chunk.at(from) == '\n')
                ++from;
        }
    }
    if (!line.isEmpty())
        AppendLine(start, line);
    start.whole = start.read.size() == file.size();
    return start;
}

QString LinesThroughTitle(const PageStart &start, QStringView lineSeparator, const TextCodec &codec)
{
    QString text;
    for (const QByteArray &line : start.lines) {
        text += codec.decode(line);
        text += lineSeparator;
    }
    return text;
}

Result<QString> ReadLinesThroughTitle(const QString &path, QStringView lineSeparator, const TextCodec &codec)
{
    const Result<PageStart> start = ReadPageStart(path);
    if (!start)
        return start.status();
    return LinesThroughTitle(*start, lineSeparator, codec);
}
