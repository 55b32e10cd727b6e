#include "postdate.h"
#include "texthelpers.h"

#include <QDate>

#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

// Positions below are 1-based, counted from the front of the text at hand as the date forms are
// read; every access goes through a guard that treats a position past the end as holding nothing,
// so no read ever leaves the text.

namespace {

bool isAsciiDigit(QChar c)
{
    // Only ASCII digits: full-width ones would build keys that sort after every ASCII key.
    return c >= u'0' && c <= u'9';
}

bool isDateSeparator(QChar c) { return c == u'/' || c == u'月' || c == u'年'; }

bool digitAt(QStringView s, qsizetype pos) { return pos >= 1 && pos <= s.size() && isAsciiDigit(s[pos - 1]); }

// 1-based position of c in s, 0 when absent.
qsizetype positionOf(QStringView s, QChar c) { return s.indexOf(c) + 1; }

// Characters a to b of s, both included and clipped at the text's end; none when b is a - 1.
// A b further in front than that means a field whose closing mark stands before its opening one.
std::optional<QStringView> charsFromTo(QStringView s, qsizetype a, qsizetype b)
{
    if (a < 1 || b < a - 1)
        return std::nullopt;
    if (a > s.size())
        return QStringView();
    return s.sliced(a - 1, qMin(b, s.size()) - a + 1);
}

// Only U+0020 is a space here; an ideographic space is an ordinary character.
QStringView trimSpaces(QStringView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from] == u' ')
        ++from;
    while (to > from && s[to - 1] == u' ')
        --to;
    return s.sliced(from, to - from);
}

// Position of the first non-digit among p + 2, p + 3 and p + 4 (the one at p + 1 counts as a
// digit), or p + 5 when all three are digits.
qsizetype endOfDigitsBehind(QStringView s, qsizetype p)
{
    for (qsizetype k = 2; k <= 4; ++k) {
        if (!digitAt(s, p + k))
            return p + k;
    }
    return p + 5;
}

// Characters a to b trimmed, with a "0" in front of a single character.
std::optional<QString> readField(QStringView s, qsizetype a, qsizetype b)
{
    const auto chars = charsFromTo(s, a, b);
    if (!chars)
        return std::nullopt;
    QString field = trimSpaces(*chars).toString();
    if (field.size() == 1)
        field.prepend(u'0');
    return field;
}

// The value of the leading digits (0 when there are none), a two-digit year widened.
QString readYear(QStringView text)
{
    qint64 value = 0;
    // The text is at most 10 characters long; the cap only keeps the arithmetic in range.
    for (qsizetype i = 0; i < text.size() && i < 18 && isAsciiDigit(text[i]); ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    if (value < 100)
        value += value >= 96 ? 1900 : 2000;
    return QString::number(value);
}

// Weekday numbers counted from Sunday = 1, 0 for a text that is no weekday.
int weekdayNumber(const QString &weekday)
{
    static const QString names[] = { u"日"_s, u"月"_s, u"火"_s, u"水"_s, u"木"_s, u"金"_s, u"土"_s };
    for (int i = 0; i < 7; ++i) {
        if (weekday == names[i])
            return i + 1;
    }
    return 0;
}

std::optional<int> digitsValue(const QString &text)
{
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The key read from a text that begins with the first digit of its date.
QString readKey(QStringView d)
{
    const QStringView h = d.first(qMin<qsizetype>(11, d.size()));

    // The date's form: kanji, or one or two slashes.
    qsizetype y = 0;
    qsizetype m = 0;
    qsizetype e = 0;
    if (h.contains(u'月') && h.contains(u'日')) {
        y = positionOf(h, u'年');
        m = positionOf(h, u'月');
        e = positionOf(h, u'日');
    } else {
        const qsizetype first = positionOf(h, u'/');
        const qsizetype second = first > 0 ? h.sliced(first).indexOf(u'/') + 1 : 0;
        const qsizetype slashes = h.count(u'/');
        if (slashes == 1) {
            m = first;
        } else if (slashes == 2) {
            y = first;
            m = first + second;
        } else {
            return QString::fromLatin1(EmptyDateKey);
        }
        e = endOfDigitsBehind(h, m);
    }

    QString year;
    if (y > 0) {
        const auto yearChars = charsFromTo(h, 1, y - 1);
        if (!yearChars)
            return QString::fromLatin1(EmptyDateKey);
        year = readYear(trimSpaces(*yearChars));
    }
    const auto month = readField(h, y + 1, m - 1);
    const auto day = readField(h, m + 1, e - 1);
    if (!month || !day)
        return QString::fromLatin1(EmptyDateKey);

    // The time must begin within 11 characters of the date and leave at least six characters.
    qsizetype p = d.size() + 1;
    for (qsizetype i = qMax<qsizetype>(e, 1); i <= d.size(); ++i) {
        if (digitAt(d, i)) {
            p = i;
            break;
        }
    }
    if (p - e >= 12 || p >= d.size() - 4)
        return QString::fromLatin1(EmptyDateKey);

    const auto weekdayChars = charsFromTo(d, e + 1, p);
    if (!weekdayChars)
        return QString::fromLatin1(EmptyDateKey);
    const QString weekday = WeekdayOfText(weekdayChars->toString());
    if (!weekday.isEmpty() && year.isEmpty())
        year = YearFromWeekday(*month, *day, weekday);

    const QStringView s = d.sliced(p - 1).first(qMin<qsizetype>(9, d.size() - p + 1));
    qsizetype h1 = 0;
    qsizetype i = 0;
    std::optional<qsizetype> n;
    if (!s.contains(u'分')) {
        const QStringView head = s.first(qMin<qsizetype>(8, s.size()));
        const qsizetype colons = head.count(u':');
        h1 = positionOf(head, u':');
        if (colons == 1) {
            i = endOfDigitsBehind(s, h1);
        } else if (colons == 2) {
            i = h1 + head.sliced(h1).indexOf(u':') + 1;
            n = endOfDigitsBehind(s, i);
        } else {
            return QString::fromLatin1(EmptyDateKey);
        }
    } else {
        h1 = positionOf(s, u'時');
        i = positionOf(s, u'分');
        if (const qsizetype secondMark = positionOf(s, u'秒'); secondMark > 0)
            n = secondMark;
    }

    const auto hour = readField(s, 1, h1 - 1);
    const auto minute = readField(s, h1 + 1, i - 1);
    const auto second = n ? readField(s, i + 1, *n - 1) : std::optional<QString>(u"00"_s);
    if (!hour || !minute || !second)
        return QString::fromLatin1(EmptyDateKey);

    return year + *month + *day + *hour + *minute + *second;
}

// Index of the last digit in t that has a date separator and then another digit behind it, or -1.
// Normalising only removes characters or turns line breaks into spaces, so a candidate that
// begins behind this digit can hold no date anchor.
qsizetype lastPossibleDateStart(QStringView t)
{
    bool digitBehind = false;
    bool separatorBehind = false;
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (isAsciiDigit(t[i])) {
            if (separatorBehind)
                return i;
            digitBehind = true;
        } else if (digitBehind && isDateSeparator(t[i])) {
            separatorBehind = true;
        }
    }
    return -1;
}

} // namespace

QString ReadPostDateKey(const QString &articleText, const QString &timeKeyWord, qint16 timePosition)
{
    const QString empty = QString::fromLatin1(EmptyDateKey);
    // An empty keyword (possible only in a hand-edited type list) marks nothing: no date is guessed.
    if (timeKeyWord.isEmpty() || articleText.isEmpty())
        return empty;
    const qsizetype keyLength = timeKeyWord.size();

    if (timePosition == 0) {
        // From the front; the character right behind an occurrence never starts the next one.
        const qsizetype lastStart = lastPossibleDateStart(articleText);
        qsizetype from = 0;
        while (true) {
            const qsizetype at = articleText.indexOf(timeKeyWord, from, Qt::CaseInsensitive);
            if (at < 0 || at + keyLength > lastStart)
                return empty;
            QString candidate = articleText.sliced(at + keyLength);
            if (NormalizeDateText(candidate))
                return readKey(candidate);
            from = at + keyLength + 1;
        }
    }

    // From the back, each earlier occurrence read only up to the one behind it; an occurrence at
    // the very start of the article is never tried.
    QStringView rest(articleText);
    while (true) {
        const qsizetype at = rest.lastIndexOf(timeKeyWord, -1, Qt::CaseInsensitive);
        if (at <= 0)
            return empty;
        QString candidate = rest.sliced(at + keyLength).toString();
        if (NormalizeDateText(candidate))
            return readKey(candidate);
        rest = rest.first(at);
    }
}

bool NormalizeDateText(QString &text)
{
    QString s = StripTags(text);
    s = ReplaceAll(s, u"\r\n"_s, u" "_s, Qt::CaseSensitive);
    s = ReplaceAll(s, u"\r"_s, u" "_s, Qt::CaseSensitive);
    s = ReplaceAll(s, u"\n"_s, u" "_s, Qt::CaseSensitive);

    // Runs of spaces shrink to one, and the ends are trimmed.
    QString shrunk;
    shrunk.reserve(s.size());
    for (const QChar c : std::as_const(s)) {
        if (c == u' ' && (shrunk.isEmpty() || shrunk.back() == u' '))
            continue;
        shrunk += c;
    }
    if (!shrunk.isEmpty() && shrunk.back() == u' ')
        shrunk.chop(1);
    s = shrunk;

    // No space on either side of a date or time separator.
    static const QString separators[] = { u"/"_s, u":"_s, u"年"_s, u"月"_s, u"日"_s, u"時"_s, u"分"_s,
        u"秒"_s, u"("_s, u")"_s, u"（"_s, u"）"_s };
    for (const QString &sep : separators) {
        s = ReplaceAll(s, QString(u' ') + sep, sep, Qt::CaseSensitive);
        s = ReplaceAll(s, sep + QString(u' '), sep, Qt::CaseSensitive);
    }
    text = s;

    // The anchor: the earliest "/", "月" or "年" with 1, 2 or 4 digits in front and 1 or 2 behind.
    // The next position of each mark is kept until the search passes it, so that a text with many
    // marks of one kind is not searched again for the others.
    const QChar marks[3] = { u'/', u'月', u'年' };
    qsizetype next[3] = { -1, -1, -1 }; // 1-based; 0 once a mark is known to be absent
    qsizetype from = 1;
    while (true) {
        for (int k = 0; k < 3; ++k) {
            if (next[k] != 0 && next[k] < from)
                next[k] = from <= text.size() ? text.indexOf(marks[k], from - 1) + 1 : 0;
        }
        const qsizetype at = LeastPositive(qint32(next[0]), qint32(next[1]), qint32(next[2]));
        if (at <= 1)
            return false;
        qsizetype before = 0;
        while (before < 5 && digitAt(text, at - 1 - before))
            ++before;
        qsizetype behind = 0;
        while (behind < 3 && digitAt(text, at + 1 + behind))
            ++behind;
        if ((before == 1 || before == 2 || before == 4) && (behind == 1 || behind == 2)) {
            text.remove(0, at - 1 - before);
            return true;
        }
        from = at + 1;
    }
}

QString WeekdayOfText(const QString &text)
{
    static const struct
    {
        QString english;
        QString kanji;
    } weekdays[] = {
        { u"Mon"_s, u"月"_s },
        { u"Tue"_s, u"火"_s },
        { u"Wed"_s, u"水"_s },
        { u"Thu"_s, u"木"_s },
        { u"Fri"_s, u"金"_s },
        { u"Sat"_s, u"土"_s },
        { u"Sun"_s, u"日"_s },
    };
    for (const auto &w : weekdays) {
        if (text.contains(w.english, Qt::CaseInsensitive) || text.contains(w.kanji))
            return w.kanji;
    }
    return QString();
}

QString YearFromWeekday(const QString &month, const QString &day, const QString &weekday)
{
    const auto m = digitsValue(month);
    const auto d = digitsValue(day);
    const int wanted = weekdayNumber(weekday);
    // A text that is no weekday fits no year; rather no year than a guessed one.
    if (!m || !d || wanted == 0)
        return QString();
    for (int year = 1996; year <= 2000; ++year) {
        const QDate date(year, *m, *d);
        if (!date.isValid())
            return QString();
        // QDate counts Monday = 1 .. Sunday = 7.
        if (date.dayOfWeek() % 7 + 1 == wanted)
            return QString::number(year);
    }
    return u"2001"_s;
}
