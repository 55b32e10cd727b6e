#include "numbers.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads "[sign]digits[.digits]" (at least one digit, ".5" and "5." included) starting at
// position i; on success sets value and moves i past the number.
bool ReadNumber(QStringView text, qsizetype &i, double &value)
{
    qsizetype p = i;
    bool negative = false;
    if (p < text.size() && (text[p] == u'+' || text[p] == u'-')) {
        negative = text[p] == u'-';
        ++p;
    }
    std::string ascii;
    bool significantInteger = false; // a non-zero digit before the point
    qsizetype digits = 0;
    while (p < text.size() && IsDigit(text[p])) {
        significantInteger = significantInteger || text[p] != u'0';
        ascii.push_back(char(text[p].unicode()));
        ++p;
        ++digits;
    }
    if (p < text.size() && text[p] == u'.') {
        qsizetype q = p + 1;
        std::string fraction;
        while (q < text.size() && IsDigit(text[q])) {
            fraction.push_back(char(text[q].unicode()));
            ++q;
        }
        if (digits > 0 || !fraction.empty()) {
            ascii += '.';
            ascii += fraction;
            digits += qsizetype(fraction.size());
            p = q;
        }
    }
    if (digits == 0)
        return false;
    if (ascii.front() == '.')
        ascii.insert(ascii.begin(), '0');
    if (ascii.back() == '.')
        ascii.pop_back();

    double magnitude = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), magnitude);
    if (result.ec == std::errc::result_out_of_range) {
        // A run of digits too long for a double: huge if it has an integer part, else nil.
        magnitude = significantInteger ? std::numeric_limits<double>::infinity() : 0.0;
    }
    value = negative ? -magnitude : magnitude;
    i = p;
    return true;
}

qsizetype SkipBlanks(QStringView text, qsizetype i)
{
    while (i < text.size() && text[i] == u' ')
        ++i;
    return i;
}

double RoundHalfToEven(double value)
{
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

template <typename Int> Int Saturate(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = RoundHalfToEven(value);
    if (rounded <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (rounded >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return Int(rounded);
}

} // namespace

double ParseLeadingNumber(QStringView text)
{
    qsizetype i = SkipBlanks(text, 0);
    double value = 0;
    return ReadNumber(text, i, value) ? value : 0.0;
}

double ParseWholeNumber(QStringView text)
{
    qsizetype i = SkipBlanks(text, 0);
    double value = 0;
    if (!ReadNumber(text, i, value))
        return 0.0;
    // Anything but blanks after the number makes the text no number: it reads 0.
    return SkipBlanks(text, i) == text.size() ? value : 0.0;
}

// Out-of-range values (a window edge on a very wide desktop, a hand-edited size) keep the
// nearest value the field can hold rather than wrapping round.
qint16 SaturateTo16(double value) { return Saturate<qint16>(value); }

qint32 SaturateTo32(double value) { return Saturate<qint32>(value); }

QString FormatPosition(double twips)
{
    if (!std::isfinite(twips))
        return u"0"_s;
    if (twips == 0)
        return u"0"_s; // never "-0"
    // Shortest round-trip digits in fixed notation: "11287.5", "-120"; never an exponent,
    // which the leading-number reader would cut short.
    return QString::number(twips, 'f', QLocale::FloatingPointShortest);
}

QString GroupedCount(qint64 count)
{
    // By hand rather than through a locale: the grouping must not follow the desktop's locale,
    // which may be C (no grouping) where the program's texts are Japanese.
    QString digits = QString::number(count < 0 ? -count : count);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    if (count < 0)
        digits.prepend(u'-');
    return digits;
}
