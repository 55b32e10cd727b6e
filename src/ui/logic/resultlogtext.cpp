/*
 * Chooses the text of the log window: the result log passed in, uncut, or the stored log file cut
 * to a limit in CP932 bytes. A missing or unreadable file and an empty one give different
 * messages.
 */
#include "resultlogtext.h"

#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/readfile.h>

#include <QDir>
#include <QFileInfo>

QString LeadingCp932Bytes(const QString &text, qsizetype maxBytes)
{
    if (Cp932::ByteLength(text) <= maxBytes)
        return text;
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is measured and taken as one step, so the cut never separates its
        // halves.
        const qsizetype step = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const qsizetype width = Cp932::ByteLength(QStringView(text).mid(i, step));
        // With a limit of 2, "aあ" takes 1 byte for "a"; 1 + 2 then exceeds 2, and "a" is returned.
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        i += step;
    }
    return text.left(i);
}

QString ResultLogWindowText(bool fromMenu, const QString &resultLog, const QString &programDirectory)
{
    if (!fromMenu)
        return resultLog;
    const QString path = QDir(programDirectory).filePath(BindLogFileName);
    if (!QFileInfo(path).isFile())
        return QString::fromUtf8(LogReadFailedText);
    const Result<QString> file = ReadFileText(path);
    if (!file)
        return QString::fromUtf8(LogReadFailedText);
    if (file->isEmpty())
        return QString::fromUtf8(NoLogRecordedText);
    return LeadingCp932Bytes(*file, ResultLogWindowByteCap);
}
