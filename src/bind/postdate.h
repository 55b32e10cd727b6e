#pragma once

#include <QString>
#include <QStringView>

// Post date/time keys: 14 digits yyyymmddhhmmss as a rule, "empty" when unreadable.
inline constexpr auto EmptyDateKey = "empty";

// Reads only as much of the article behind the keyword as the date needs.
QString ReadPostDateKey(QStringView articleText, const QString &timeKeyWord, qint16 timePosition);
bool NormalizeDateText(QString &text);
// The key of a normalised text that begins with the first digit of its date.
QString ReadKeyOfDateText(QStringView dateText);
QString WeekdayOfText(const QString &text);
QString YearFromWeekday(const QString &month, const QString &day, const QString &weekday);
