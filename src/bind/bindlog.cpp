#include "bindlog.h"

#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/readfile.h>
#include <model/savefile.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;

} // namespace

QString BindLogDateLine(const QDateTime &when)
{
    // The C locale keeps the digits plain whatever the system's language.
    return QLocale::c().toString(when.toLocalTime(), u"yyyy/MM/dd H:mm:ss"_s);
}

IoStatus FinishBind(BindContext &ctx, const Settings &settings, const QString &programDir,
    ResultLogViewer *viewer, const QDateTime &now)
{
    const QString body = ctx.ResultLog;
    ctx.ResultLog.prepend(QLatin1String(BindLogSeparator) + CrLf + BindLogDateLine(now) + CrLf + CrLf);
    const IoStatus stored = AppendBindLog(programDir, ctx.ResultLog, settings.LogHistory);
    // Stored first, so that a crash while the window is open loses no entry.
    if (ShowsBindLog(settings) && viewer)
        viewer->showResultLog(body);
    return stored;
}

IoStatus AppendBindLog(const QString &programDir, const QString &entry, qint16 logHistory)
{
    const QString path = QDir(programDir).filePath(BindLogFileName);

    QString old;
    if (QFileInfo::exists(path)) {
        // Writing over a log that could not be read would lose every stored entry.
        const Result<QString> file = ReadFileText(path);
        if (!file)
            return file.status();
        const QStringList lines = SplitListLines(*file);
        for (const QString &line : lines) {
            old += line;
            old += CrLf;
        }
    }

    if (!old.isEmpty()) {
        // A hand-edited LogHistory below 1 keeps only the new entry, as 1 does.
        const qint16 history = std::max<qint16>(logHistory, 1);
        const QLatin1String separator(BindLogSeparator);
        // Each separator found marks one more old entry kept; the one after them starts the cut.
        qsizetype pos = 0;
        for (int count = 1; pos >= 0 && count < history; ++count)
            pos = old.indexOf(separator, pos + 1, Qt::CaseSensitive);
        if (pos >= 0)
            old.truncate(pos);
    }

    return WriteFileAtomically(path, Cp932::Encode(QString(entry + old + CrLf)));
}
