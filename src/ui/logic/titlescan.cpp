#include "titlescan.h"

#include <bind/texthelpers.h>
#include <model/cp932.h>

#include <QFile>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

// Appends one line; true when it closes the title, so that reading stops there. CR never
// occurs inside a CP932 double-byte character, so each line decodes on its own.
bool AppendLine(QString &text, const QByteArray &line, QStringView separator)
{
    const QString decoded = Cp932::decode(line);
    text += decoded;
    text += separator;
    return decoded.contains(u"</title>", Qt::CaseInsensitive);
}

} // namespace

std::optional<QString> ReadLinesThroughTitle(const QString &path, QStringView lineSeparator)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;

    QString text;
    QByteArray line;
    bool lfMayFollowCr = false; // a CR ended the previous chunk: its LF belongs to that line end
    for (;;) {
        const QByteArray chunk = file.read(ChunkSize);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return std::nullopt;
            break;
        }
        qsizetype from = lfMayFollowCr && chunk.front() == '\n' ? 1 : 0;
        lfMayFollowCr = false;
        for (;;) {
            const qsizetype cr = chunk.indexOf('\r', from);
            if (cr < 0) {
                line.append(chunk.sliced(from));
                break;
            }
            line.append(chunk.sliced(from, cr - from));
            if (AppendLine(text, line, lineSeparator))
                return text;
            line.clear();
            from = cr + 1;
            if (from == chunk.size())
                lfMayFollowCr = true;
            else if (chunk.at(from) == '\n')
                ++from;
        }
    }
    if (!line.isEmpty())
        AppendLine(text, line, lineSeparator);
    return text;
}
