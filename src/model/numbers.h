#pragma once

#include <QString>
#include <QStringView>

// The two ways the list files read a number. Blanks are U+0020 only. Fractions round to
// the nearest integer, a half to the even one. The result is saturated to the field's
// width by the caller (SaturateTo16 / SaturateTo32).

// The number at the start of the text after optional blanks; text without one reads 0.
double ParseLeadingNumber(QStringView text);

// The whole text (blanks around it allowed) as a number; anything else reads 0.
double ParseWholeNumber(QStringView text);

// Half-to-even rounding, then clamped into the field, so an out-of-range value keeps the
// program running with the nearest value the field can hold.
qint16 SaturateTo16(double value);
qint32 SaturateTo32(double value);

// A window edge in twips: decimal, with a decimal point and fraction only when it has one.
QString FormatPosition(double twips);

// A count for people to read, its digits in groups of three ("1,234,567").
QString GroupedCount(qint64 count);
