#include "wholetextdate.h"

#include "plaintext.h"

#include <bind/htmlhelpers.h>
#include <bind/postdate.h>
#include <bind/stringhelpers.h>

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

qsizetype InStr(qsizetype start, const QString &s, const QString &find)
{
    const qsizetype at = s.indexOf(find, start - 1);
    return at < 0 ? 0 : at + 1;
}

bool IsDigit(const QString &s, qsizetype pos)
{
    return pos >= 1 && pos <= s.size() && s[pos - 1] >= u'0' && s[pos - 1] <= u'9';
}

QString Normalized(const QString &text)
{
    QString s = StripTags(text);
    s = ReplaceAll(s, u"\r\n"_s, u" "_s, Qt::CaseSensitive);
    s = ReplaceAll(s, u"\r"_s, u" "_s, Qt::CaseSensitive);
    s = ReplaceAll(s, u"\n"_s, u" "_s, Qt::CaseSensitive);
    while (s.contains(u"  "_s))
        s = ReplaceAll(s, u"  "_s, u" "_s, Qt::CaseSensitive);
    while (s.startsWith(u' '))
        s.remove(0, 1);
    while (s.endsWith(u' '))
        s.chop(1);
    for (const QString &sep : { u"/"_s, u":"_s, u"年"_s, u"月"_s, u"日"_s, u"時"_s, u"分"_s, u"秒"_s, u"("_s,
             u")"_s, u"（"_s, u"）"_s }) {
        s = ReplaceAll(s, u" "_s + sep, sep, Qt::CaseSensitive);
        s = ReplaceAll(s, sep + u" "_s, sep, Qt::CaseSensitive);
    }
    return s;
}

// Normalises the text and cuts it at its date's first digit, false when it holds no date.
bool Normalize(QString &text)
{
    text = Normalized(text);
    qsizetype pos = 1;
    while (true) {
        const qsizetype at = LeastPositive(qint32(InStr(pos, text, u"/"_s)),
            qint32(InStr(pos, text, u"月"_s)), qint32(InStr(pos, text, u"年"_s)));
        if (at <= 1)
            return false;
        qsizetype before = 0;
        while (IsDigit(text, at - 1 - before))
            ++before;
        qsizetype behind = 0;
        while (IsDigit(text, at + 1 + behind))
            ++behind;
        if ((before == 1 || before == 2 || before == 4) && (behind == 1 || behind == 2)) {
            text = text.mid(at - 1 - before);
            return true;
        }
        pos = at + 1;
    }
}

// Only U+0020 is trimmed: an ideographic space is an ordinary character.
QString TrimSpaces(QString s)
{
    while (s.startsWith(u' '))
        s.remove(0, 1);
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

// Characters a to b of s (1-based, clipped at its end), spaces trimmed, a "0" in front of a single
// one; none when b stands in front of a - 1.
std::optional<QString> Field(const QString &s, qsizetype a, qsizetype b)
{
    if (a < 1 || b < a - 1)
        return std::nullopt;
    QString field = TrimSpaces(s.mid(a - 1, b - a + 1));
    if (field.size() == 1)
        field.prepend(u'0');
    return field;
}

// Position of the first non-digit among p + 2 to p + 4, p + 5 when all are digits.
qsizetype EndOfDigits(const QString &s, qsizetype p)
{
    for (qsizetype k = 2; k <= 4; ++k) {
        if (!IsDigit(s, p + k))
            return p + k;
    }
    return p + 5;
}

// Monday first, as QDate numbers the days from 1.
const QStringList KanjiWeekdays = { u"月"_s, u"火"_s, u"水"_s, u"木"_s, u"金"_s, u"土"_s, u"日"_s };

QString Weekday(const QString &text)
{
    const QStringList english = { u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s, u"Sun"_s };
    for (qsizetype i = 0; i < english.size(); ++i) {
        if (text.contains(english[i], Qt::CaseInsensitive) || text.contains(KanjiWeekdays[i]))
            return KanjiWeekdays[i];
    }
    return QString();
}

// The first year of 1996 to 2000 that puts the date on the weekday, 2001 when none does; none for
// a month or day that is not 1 to 4 digits or a date that does not exist in a year tried.
QString YearOfWeekday(const QString &month, const QString &day, const QString &weekday)
{
    static const QRegularExpression digits(u"\\A[0-9]{1,4}\\z"_s);
    const int wanted = int(KanjiWeekdays.indexOf(weekday)) + 1;
    if (!digits.match(month).hasMatch() || !digits.match(day).hasMatch() || wanted == 0)
        return QString();
    for (int year = 1996; year <= 2000; ++year) {
        const QDate date(year, month.toInt(), day.toInt());
        if (!date.isValid())
            return QString();
        if (date.dayOfWeek() == wanted)
            return QString::number(year);
    }
    return u"2001"_s;
}

// The key of a normalised text that begins with the first digit of its date, read with a string
// for every field.
QString PlainKey(const QString &d)
{
    const QString empty = QString::fromLatin1(EmptyDateKey);
    const QString h = d.left(11);
    qsizetype yearMark = 0;
    qsizetype monthMark = 0;
    qsizetype dayMark = 0;
    if (h.contains(u'月') && h.contains(u'日')) {
        yearMark = InStr(1, h, u"年"_s);
        monthMark = InStr(1, h, u"月"_s);
        dayMark = InStr(1, h, u"日"_s);
    } else {
        const qsizetype slash = InStr(1, h, u"/"_s);
        if (h.count(u'/') == 1) {
            monthMark = slash;
        } else if (h.count(u'/') == 2) {
            yearMark = slash;
            monthMark = InStr(slash + 1, h, u"/"_s);
        } else {
            return empty;
        }
        dayMark = EndOfDigits(h, monthMark);
    }
    QString year;
    if (yearMark > 0) {
        const QString digits = TrimSpaces(h.left(yearMark - 1));
        qint64 value = 0;
        for (qsizetype i = 0; i < digits.size() && i < 18 && digits[i] >= u'0' && digits[i] <= u'9'; ++i)
            value = value * 10 + (digits[i].unicode() - u'0');
        year = QString::number(value < 100 ? value + (value >= 96 ? 1900 : 2000) : value);
    }
    const std::optional<QString> month = Field(h, yearMark + 1, monthMark - 1);
    const std::optional<QString> day = Field(h, monthMark + 1, dayMark - 1);
    if (!month || !day)
        return empty;

    qsizetype p = qMax<qsizetype>(dayMark, 1);
    while (p <= d.size() && !IsDigit(d, p))
        ++p;
    if (p - dayMark > 11 || d.size() - p + 1 < 6)
        return empty;
    const QString weekday = Weekday(d.mid(dayMark, p - dayMark));
    if (!weekday.isEmpty() && year.isEmpty())
        year = YearOfWeekday(*month, *day, weekday);

    const QString t = d.mid(p - 1, 9);
    qsizetype hourMark = 0;
    qsizetype minuteMark = 0;
    qsizetype secondMark = 0;
    if (t.contains(u'分')) {
        hourMark = InStr(1, t, u"時"_s);
        minuteMark = InStr(1, t, u"分"_s);
        secondMark = InStr(1, t, u"秒"_s);
    } else {
        const QString head = t.left(8);
        hourMark = InStr(1, head, u":"_s);
        if (head.count(u':') == 1) {
            minuteMark = EndOfDigits(t, hourMark);
        } else if (head.count(u':') == 2) {
            minuteMark = InStr(hourMark + 1, head, u":"_s);
            secondMark = EndOfDigits(t, minuteMark);
        } else {
            return empty;
        }
    }
    const std::optional<QString> hour = Field(t, 1, hourMark - 1);
    const std::optional<QString> minute = Field(t, hourMark + 1, minuteMark - 1);
    const std::optional<QString> second
        = secondMark > 0 ? Field(t, minuteMark + 1, secondMark - 1) : std::optional<QString>(u"00"_s);
    if (!hour || !minute || !second)
        return empty;
    return year + *month + *day + *hour + *minute + *second;
}

// The texts behind the keyword's occurrences, in the order they are tried: from the front, the
// character right behind an occurrence never starting the next one; from the back, each cut at
// the one behind it, one at the very start never tried.
QStringList Candidates(const QString &text, const QString &keyWord, qint16 timePosition)
{
    QStringList candidates;
    if (keyWord.isEmpty())
        return candidates;
    if (timePosition == 0) {
        for (qsizetype start = 1;;) {
            const qsizetype at = text.indexOf(keyWord, start - 1, Qt::CaseInsensitive);
            if (at < 0)
                return candidates;
            candidates << text.mid(at + keyWord.size());
            start = at + 1 + keyWord.size() + 1;
        }
    }
    for (QString s = text;;) {
        const qsizetype at = s.lastIndexOf(keyWord, -1, Qt::CaseInsensitive);
        if (at <= 0)
            return candidates;
        candidates << s.mid(at + keyWord.size());
        s = s.left(at);
    }
}

// The first "yyyy-mm-dd hh:mm[:ss]" (or with "." in the date, or "T" before the time) of a
// normalised text that names a real date and time.
std::optional<QString> DashedKey(const QString &text)
{
    static const QRegularExpression form(
        u"(?<![0-9])([0-9]{4})([-.])([0-9]{1,2})\\2([0-9]{1,2})[ T]([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?(?![0-9:])"_s);
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch m = form.match(text, from);
        if (!m.hasMatch())
            return std::nullopt;
        const auto number = [&](int field) { return m.captured(field).toInt(); };
        if (QDate(number(1), number(3), number(4)).isValid()
            && QTime(number(5), number(6), number(7)).isValid()) {
            const auto two = [&](int field) { return m.captured(field).rightJustified(2, u'0'); };
            return m.captured(1) + two(3) + two(4) + two(5) + m.captured(6)
                + (m.captured(7).isEmpty() ? u"00"_s : m.captured(7));
        }
        from = m.capturedStart() + 1;
    }
}

} // namespace

QString WholeTextPostDateKey(const QString &text, const QString &keyWord, qint16 timePosition)
{
    const QString empty = QString::fromLatin1(EmptyDateKey);
    const QStringList candidates = Candidates(text, keyWord, timePosition);
    // The first candidate that holds a date of the older forms gives the key; when that date
    // cannot be read, each whole candidate is searched for one of the later forms.
    for (QString candidate : candidates) {
        if (Normalize(candidate)) {
            if (const QString key = PlainKey(candidate); key != empty)
                return key;
            break;
        }
    }
    for (const QString &candidate : candidates) {
        // Normalising removes characters and makes blanks spaces, never a "-" or ".": without
        // one there is no such date, and no need to normalise a long candidate to see it.
        if (!candidate.contains(u'-') && !candidate.contains(u'.'))
            continue;
        if (const std::optional<QString> key = DashedKey(Normalized(candidate)))
            return *key;
    }
    return empty;
}
