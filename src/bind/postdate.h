#pragma once

#include <QString>

// Post date/time keys: 14 digits yyyymmddhhmmss as a rule, "empty" when unreadable.
inline constexpr auto EmptyDateKey = "empty";

QString ReadPostDateKey(const QString &articleText, const QString &timeKeyWord, qint16 timePosition);
bool NormalizeDateText(QString &text);
QString WeekdayOfText(const QString &text);
QString YearFromWeekday(const QString &month, const QString &day, const QString &weekday);
