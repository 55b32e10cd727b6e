#pragma once

// The pieces of a printed date that the page generators (boardmarkup.h, threadboards.h) share.

#include <QDate>
#include <QString>

namespace datewords {

// Two digits, zero-padded: 7 gives "07".
inline QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// "月" for a Monday.
inline QString KanjiWeekday(const QDate &d)
{
    static const QString days[] = { QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"),
        QStringLiteral("木"), QStringLiteral("金"), QStringLiteral("土"), QStringLiteral("日") };
    return days[d.dayOfWeek() - 1];
}

// "Mon" for a Monday.
inline QString EnglishWeekday(const QDate &d)
{
    static const QString days[] = { QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
        QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun") };
    return days[d.dayOfWeek() - 1];
}

} // namespace datewords
