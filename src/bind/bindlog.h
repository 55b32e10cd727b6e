#pragma once

#include "bindcontext.h"

#include <model/iostatus.h>
#include <model/records.h>

#include <QDateTime>

inline constexpr auto BindLogSeparator = "------------------------------";

// Shows the result log after a bind; the main window plugs its log window in here.
class ResultLogViewer
{
public:
    virtual ~ResultLogViewer() = default;
    virtual void showResultLog(const QString &resultLog) = 0;
};

// The date line of a log entry: "yyyy/MM/dd H:mm:ss".
QString BindLogDateLine(const QDateTime &when);

// Dates the log and stores it as the newest entry of bindlog.txt in programDir, then shows it
// (without the dated lines) when the settings ask for it (viewer may be null).
IoStatus FinishBind(BindContext &ctx, const Settings &settings, const QString &programDir,
    ResultLogViewer *viewer, const QDateTime &now = QDateTime::currentDateTime());

IoStatus AppendBindLog(const QString &programDir, const QString &entry, qint16 logHistory);
