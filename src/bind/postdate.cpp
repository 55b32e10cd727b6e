#include "postdate.h"

#include <QDate>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

using namespace Qt::Literals::StringLiterals;

// Positions in the reading of the date forms are 1-based, counted from the front of the text at
// hand; every access goes through a guard that treats a position past the end as holding nothing,
// so no read ever leaves the text. The normalisation and the anchor search use 0-based indices.

namespace {

bool IsAsciiDigit(QChar c)
{
    // Only ASCII digits: full-width ones would build keys that sort after every ASCII key.
    return c >= u'0' && c <= u'9';
}

bool IsDateSeparator(QChar c) { return c == u'/' || c == u'月' || c == u'年'; }

bool DigitAt(QStringView s, qsizetype pos) { return pos >= 1 && pos <= s.size() && IsAsciiDigit(s[pos - 1]); }

// 1-based position of c in s, 0 when absent. The texts searched are a few characters long: a
// plain loop costs less than a call into Qt's vectorised search.
qsizetype PositionOf(QStringView s, QChar c)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == c)
            return i + 1;
    }
    return 0;
}

qsizetype CountOf(QStringView s, QChar c)
{
    qsizetype n = 0;
    for (const QChar x : s)
        n += x == c;
    return n;
}

// Characters a to b of s, both included and clipped at the text's end; none when b is a - 1.
// A b further in front than that means a field whose closing mark stands before its opening one.
std::optional<QStringView> CharsFromTo(QStringView s, qsizetype a, qsizetype b)
{
    if (a < 1 || b < a - 1)
        return std::nullopt;
    if (a > s.size())
        return QStringView();
    return s.sliced(a - 1, qMin(b, s.size()) - a + 1);
}

// Only U+0020 is a space here; an ideographic space is an ordinary character.
QStringView TrimSpaces(QStringView s)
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
qsizetype EndOfDigitsBehind(QStringView s, qsizetype p)
{
    for (qsizetype k = 2; k <= 4; ++k) {
        if (!DigitAt(s, p + k))
            return p + k;
    }
    return p + 5;
}

// Characters a to b trimmed; the key writes them with a "0" in front of a single character
// (AppendField).
std::optional<QStringView> ReadField(QStringView s, qsizetype a, qsizetype b)
{
    const auto chars = CharsFromTo(s, a, b);
    if (!chars)
        return std::nullopt;
    return TrimSpaces(*chars);
}

// A key is made on the stack (a year and five short fields) and copied into its string once.
using KeyUnits = QVarLengthArray<char16_t, 64>;

void AppendField(KeyUnits &key, QStringView field)
{
    if (field.size() == 1)
        key.append(u'0');
    key.append(field.utf16(), field.size());
}

// Appends a value >= 0 in decimal, as QString::number writes it.
void AppendNumber(KeyUnits &key, qint64 value)
{
    char16_t digits[20];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0)
        key.append(digits[--n]);
}

// 18 decimal digits always fit in a qint64 (10^18 < 2^63).
constexpr qsizetype MaxYearDigits = 18;
// Two-digit years from here on are of the 1900s, those below it of the 2000s.
constexpr qint64 FirstTwoDigitYearOf1900s = 96;

// The value of the leading digits (0 when there are none), a two-digit year widened.
qint64 ReadYear(QStringView text)
{
    qint64 value = 0;
    // The text is at most 10 characters long; the cap only keeps the arithmetic in range.
    for (qsizetype i = 0; i < text.size() && i < MaxYearDigits && IsAsciiDigit(text[i]); ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    if (value < 100)
        value += value >= FirstTwoDigitYearOf1900s ? 1900 : 2000;
    return value;
}

// The weekdays in the order WeekdayOfText tests them, which is also QDate's numbering (Monday 1
// to Sunday 7): a weekday's number is its index + 1.
// The English name is written case-folded, as a case-insensitive search compares it.
struct WeekdayName
{
    char16_t english[3];
    char16_t kanji;
};
constexpr WeekdayName Weekdays[] = {
    { { u'm', u'o', u'n' }, u'月' },
    { { u't', u'u', u'e' }, u'火' },
    { { u'w', u'e', u'd' }, u'水' },
    { { u't', u'h', u'u' }, u'木' },
    { { u'f', u'r', u'i' }, u'金' },
    { { u's', u'a', u't' }, u'土' },
    { { u's', u'u', u'n' }, u'日' },
};

// Whether unit c folds to the ASCII lower-case letter, as Qt folds case: only its two cases and,
// for "s", the long s (U+017F) do; no other unit folds into ASCII letters but the Kelvin sign,
// which folds to "k", a letter of no weekday.
bool FoldsToLetter(char16_t c, char16_t letter)
{
    return c < 0x80 ? (c | 0x20) == letter : c == u'\u017F' && letter == u's';
}

// Whether text holds the weekday's English name with letter case disregarded, as
// QString::contains(name, Qt::CaseInsensitive) finds it.
bool ContainsEnglishName(QStringView text, const WeekdayName &w)
{
    for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
        if (FoldsToLetter(text[i].unicode(), w.english[0])
            && FoldsToLetter(text[i + 1].unicode(), w.english[1])
            && FoldsToLetter(text[i + 2].unicode(), w.english[2]))
            return true;
    }
    return false;
}

// QDate's weekday number of the first weekday WeekdayOfText finds in text, 0 when none.
int WeekdayNumberOfText(QStringView text)
{
    for (int i = 0; i < int(std::size(Weekdays)); ++i) {
        if (ContainsEnglishName(text, Weekdays[i]) || PositionOf(text, Weekdays[i].kanji) > 0)
            return i + 1;
    }
    return 0;
}

// QDate's weekday number of a weekday kanji, 0 for a text that is no weekday.
int WeekdayNumber(const QString &weekday)
{
    for (int i = 0; i < int(std::size(Weekdays)); ++i) {
        if (weekday.size() == 1 && weekday.front() == Weekdays[i].kanji)
            return i + 1;
    }
    return 0;
}

// Dates written without a year come from boards of 1996 to 2000: the first of those years that
// puts the date on its weekday is taken, and the year after them when none does.
constexpr int FirstYearByWeekday = 1996;
constexpr int LastYearByWeekday = 2000;

std::optional<int> DigitsValue(QStringView text)
{
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (!IsAsciiDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The year YearFromWeekday gives, -1 for none. A field of one digit reads as with its "0" in front.
int YearOfWeekday(QStringView month, QStringView day, int wanted)
{
    const auto m = DigitsValue(month);
    const auto d = DigitsValue(day);
    // A text that is no weekday fits no year; rather no year than a guessed one.
    if (!m || !d || wanted == 0)
        return -1;
    for (int year = FirstYearByWeekday; year <= LastYearByWeekday; ++year) {
        const QDate date(year, *m, *d);
        if (!date.isValid())
            return -1;
        if (date.dayOfWeek() == wanted)
            return year;
    }
    return LastYearByWeekday + 1;
}

// 1-based positions, in the text at hand, of the marks that close the fields of a date: year (0
// when the date has none), month and day.
struct DateMarks
{
    qsizetype year = 0;
    qsizetype month = 0;
    qsizetype day = 0;
};

// The same for a time: hour, minute and second (none when the time has no seconds).
struct TimeMarks
{
    qsizetype hour = 0;
    qsizetype minute = 0;
    std::optional<qsizetype> second;
};

// A date written with one or two slashes: the day ends at the first non-digit behind the month.
std::optional<DateMarks> SlashDateMarks(QStringView h)
{
    const qsizetype first = PositionOf(h, u'/');
    const qsizetype second = first > 0 ? PositionOf(h.sliced(first), u'/') : 0;
    DateMarks marks;
    switch (CountOf(h, u'/')) {
    case 1:
        marks.month = first;
        break;
    case 2:
        marks.year = first;
        marks.month = first + second;
        break;
    default:
        return std::nullopt;
    }
    marks.day = EndOfDigitsBehind(h, marks.month);
    return marks;
}

// The date's form: kanji, or one or two slashes.
std::optional<DateMarks> ReadDateMarks(QStringView h)
{
    if (PositionOf(h, u'月') > 0 && PositionOf(h, u'日') > 0)
        return DateMarks { PositionOf(h, u'年'), PositionOf(h, u'月'), PositionOf(h, u'日') };
    return SlashDateMarks(h);
}

// A time written with one or two colons within its first 8 characters: the last field ends at the
// first non-digit behind its colon.
std::optional<TimeMarks> ColonTimeMarks(QStringView s)
{
    const QStringView head = s.first(qMin<qsizetype>(8, s.size()));
    TimeMarks marks;
    marks.hour = PositionOf(head, u':');
    switch (CountOf(head, u':')) {
    case 1:
        marks.minute = EndOfDigitsBehind(s, marks.hour);
        break;
    case 2:
        marks.minute = marks.hour + PositionOf(head.sliced(marks.hour), u':');
        marks.second = EndOfDigitsBehind(s, marks.minute);
        break;
    default:
        return std::nullopt;
    }
    return marks;
}

// The time's form: kanji (時, 分 and perhaps 秒), or one or two colons.
std::optional<TimeMarks> ReadTimeMarks(QStringView s)
{
    if (PositionOf(s, u'分') == 0)
        return ColonTimeMarks(s);
    TimeMarks marks { PositionOf(s, u'時'), PositionOf(s, u'分'), std::nullopt };
    if (const qsizetype secondMark = PositionOf(s, u'秒'); secondMark > 0)
        marks.second = secondMark;
    return marks;
}

// Hour, minute and second of a time, as the key writes them (AppendField).
struct TimeFields
{
    QStringView hour;
    QStringView minute;
    QStringView second;
};

// The time at the front of s.
std::optional<TimeFields> ReadTime(QStringView s)
{
    const std::optional<TimeMarks> marks = ReadTimeMarks(s);
    if (!marks)
        return std::nullopt;
    auto hour = ReadField(s, 1, marks->hour - 1);
    auto minute = ReadField(s, marks->hour + 1, marks->minute - 1);
    auto second = marks->second ? ReadField(s, marks->minute + 1, *marks->second - 1)
                                : std::optional<QStringView>(u"00");
    if (!hour || !minute || !second)
        return std::nullopt;
    return TimeFields { *hour, *minute, *second };
}

// Position of the first digit at or behind position e (1 at least); d.size() + 1 when none.
qsizetype FirstDigitFrom(QStringView d, qsizetype e)
{
    for (qsizetype i = qMax<qsizetype>(e, 1); i <= d.size(); ++i) {
        if (DigitAt(d, i))
            return i;
    }
    return d.size() + 1;
}

// How far behind the date's end its time may begin, and how many characters from the time's
// first digit to the end of the text it needs.
constexpr qsizetype MaxTimeGap = 11;
constexpr qsizetype MinTimeText = 6;

// The key of a text that holds no date, made without allocating: the reader hands it out often.
static_assert(std::string_view(EmptyDateKey) == "empty");
QString NoKey() { return u"empty"_s; }

bool IsNoKey(const QString &key) { return key == QLatin1StringView(EmptyDateKey); }

// The key read from a text that begins with the first digit of its date.
QString ReadKey(QStringView d)
{
    const QStringView h = d.first(qMin<qsizetype>(11, d.size()));
    const std::optional<DateMarks> date = ReadDateMarks(h);
    if (!date)
        return NoKey();

    qint64 year = -1; // none
    if (date->year > 0) {
        const auto yearChars = CharsFromTo(h, 1, date->year - 1);
        if (!yearChars)
            return NoKey();
        year = ReadYear(TrimSpaces(*yearChars));
    }
    const auto month = ReadField(h, date->year + 1, date->month - 1);
    const auto day = ReadField(h, date->month + 1, date->day - 1);
    if (!month || !day)
        return NoKey();

    // The time must begin within MaxTimeGap characters of the date's end and leave at least
    // MinTimeText characters, so that a time hh:mm that ends the text is refused.
    const qsizetype e = date->day;
    const qsizetype p = FirstDigitFrom(d, e);
    if (p - e > MaxTimeGap || d.size() - p + 1 < MinTimeText)
        return NoKey();

    const auto weekdayChars = CharsFromTo(d, e + 1, p);
    if (!weekdayChars)
        return NoKey();
    if (year < 0) {
        if (const int weekday = WeekdayNumberOfText(*weekdayChars); weekday != 0)
            year = YearOfWeekday(*month, *day, weekday);
    }

    const std::optional<TimeFields> time
        = ReadTime(d.sliced(p - 1).first(qMin<qsizetype>(9, d.size() - p + 1)));
    if (!time)
        return NoKey();
    KeyUnits key;
    if (year >= 0)
        AppendNumber(key, year);
    for (const QStringView field : { *month, *day, time->hour, time->minute, time->second })
        AppendField(key, field);
    return QStringView(key.constData(), key.size()).toString();
}

// Index of the last digit in t that has a date separator and then another digit behind it, or -1.
// Normalising only removes characters or turns line breaks into spaces, so a candidate that
// begins behind this digit can hold no date anchor.
qsizetype LastPossibleDateStart(QStringView t)
{
    bool digitBehind = false;
    bool separatorBehind = false;
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (IsAsciiDigit(t[i])) {
            if (separatorBehind)
                return i;
            digitBehind = true;
        } else if (digitBehind && IsDateSeparator(t[i])) {
            separatorBehind = true;
        }
    }
    return -1;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; }

// Marks whose neighbouring spaces the normalisation removes.
bool IsSpaceEater(QChar c)
{
    switch (c.unicode()) {
    case u'/':
    case u':':
    case u'年':
    case u'月':
    case u'日':
    case u'時':
    case u'分':
    case u'秒':
    case u'(':
    case u')':
    case u'（':
    case u'）':
        return true;
    default:
        return false;
    }
}

// The normalised candidate, made from the front only as far as the reader asks. Normalising
// (tags and backspaces stripped, each run of spaces, CR and LF made one space, none at either
// end and none beside a mark of IsSpaceEater) comes down to one rule per character, so the
// text can be made left to right and what is made never changes when more is read; it equals
// the candidate normalised whole (tst_postdate checks it against the plain reading).
class DateText
{
public:
    explicit DateText(QStringView source)
        : m_source(source)
        , m_chars(InlineChars)
    {
    }
    Q_DISABLE_COPY_MOVE(DateText)

    // Makes at least n characters, fewer only when the candidate ends first. The state is kept
    // in locals while the loop runs: this is the reader's innermost loop.
    void reach(qsizetype n)
    {
        const char16_t *const source = m_source.utf16();
        const qsizetype end = m_source.size();
        qsizetype at = m_at;
        if (m_size >= n || at >= end)
            return;
        // Each character read makes two at most (a space and itself), and the loop stops as soon
        // as n are made.
        const qsizetype most = m_size + 2 * (end - at);
        reserve(n < most ? n + 1 : most);
        char16_t *const out = m_chars.data();
        qsizetype size = m_size;
        bool inTag = m_inTag;
        bool blankPending = m_blankPending;
        while (size < n && at < end) {
            const char16_t c = source[at++];
            if (inTag || c == u'<') {
                // The rest of the tag at once, up to its ">" or the end of the candidate.
                if (!inTag || c != u'>') {
                    while (at < end && source[at] != u'>')
                        ++at;
                    inTag = at == end;
                    at += inTag ? 0 : 1;
                } else {
                    inTag = false;
                }
            } else if (IsBlank(c)) {
                blankPending = size > 0;
            } else if (c != u'\b') {
                if (blankPending && !IsSpaceEater(out[size - 1]) && !IsSpaceEater(c))
                    out[size++] = u' ';
                blankPending = false;
                out[size++] = c;
            }
        }
        m_at = at;
        m_size = size;
        m_inTag = inTag;
        m_blankPending = blankPending;
    }

    // Whether the text has a character at index. The searches ask for one character after
    // another, so a few more are made at once: making more never changes what a reading gives,
    // as each looks no further than it needs.
    bool has(qsizetype index)
    {
        if (index < m_size)
            return true;
        reach(index + LookAhead);
        return index < m_size;
    }

    QStringView text() const { return QStringView(m_chars.constData(), m_size); }
    QString take() const { return text().toString(); }

private:
    void reserve(qsizetype capacity)
    {
        // The array's size is the room made: m_size of it is the text.
        if (capacity > m_chars.size())
            m_chars.resize(std::max(capacity, 2 * m_chars.size()));
    }

    // A date is read from the first few dozen characters: those stay on the stack; only the long
    // scans of a candidate without a date go to the heap.
    static constexpr qsizetype InlineChars = 256;
    static constexpr qsizetype LookAhead = 16;

    QStringView m_source;
    qsizetype m_at = 0;
    bool m_inTag = false;
    bool m_blankPending = false; // blanks stand between the last character made and the next
    QVarLengthArray<char16_t, InlineChars> m_chars;
    qsizetype m_size = 0;
};

// Index in the normalised text of the first digit of the date, -1 when it holds no date: the
// earliest "/", "月" or "年" with a run of exactly 1, 2 or 4 digits in front and 1 or 2 behind.
qsizetype FindDateStart(DateText &t)
{
    for (qsizetype at = 0; t.has(at); ++at) {
        if (!IsDateSeparator(t.text()[at]))
            continue;
        if (at == 0)
            return -1; // the earliest mark opens the text: no date
        qsizetype before = 0;
        while (before < 5 && at - 1 - before >= 0 && IsAsciiDigit(t.text()[at - 1 - before]))
            ++before;
        qsizetype behind = 0;
        while (behind < 3 && t.has(at + 1 + behind) && IsAsciiDigit(t.text()[at + 1 + behind]))
            ++behind;
        if ((before == 1 || before == 2 || before == 4) && (behind == 1 || behind == 2))
            return at - before;
    }
    return -1;
}

// ReadKey looks at no more than the first 32 characters of the date text, and at its length only
// to see whether it holds more than 28: the date lies within 11 characters, so its end E is 13 at
// most; the time must begin by E + 11 and is read from its 9 characters. A text cut after this
// many characters therefore gives the key of the whole.
constexpr qsizetype DateReach = 32;

// The key of one candidate, nullopt when it holds no date and the next one is to be tried.
std::optional<QString> ReadCandidate(QStringView candidate)
{
    DateText t(candidate);
    const qsizetype start = FindDateStart(t);
    if (start < 0)
        return std::nullopt;
    t.reach(start + DateReach);
    return ReadKey(t.text().sliced(start));
}

// Dates as later boards print them: "2004-11-01 19:30:00", "2004-11-01 19:30",
// "2004-11-01T19:30:00+09:00", "2004.11.01 19:30". They are read only where the forms above give
// no key, so that every date those read keeps its key; the year stands whole, so no weekday is
// needed, and the zone is left out as the other forms have none.

// The length of the run of digits at index i of s when it is min to max digits long, else 0.
qsizetype DigitRun(QStringView s, qsizetype i, qsizetype min, qsizetype max)
{
    qsizetype n = 0;
    while (i + n < s.size() && n <= max && IsAsciiDigit(s[i + n]))
        ++n;
    return n >= min && n <= max ? n : 0;
}

int ValueOfDigits(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

// The longest such date and time, "yyyy-mm-dd hh:mm:ss", and the character behind it.
constexpr qsizetype DashedReach = 20;

// The key of a date and time of those forms that begins at the front of s: four digits of year,
// "-" or "." between year, month and day, " " or "T" before the time, two digits of minute and
// of second (none, read as "00"), no further ":" behind, and a date and time that exist.
std::optional<QString> DashedKeyAt(QStringView s)
{
    qsizetype i = 0;
    bool ok = true;
    const auto digits = [&](qsizetype min, qsizetype max) {
        const qsizetype n = ok ? DigitRun(s, i, min, max) : 0;
        ok = n > 0;
        const QStringView run = s.sliced(i, n);
        i += n;
        return run;
    };
    const auto mark = [&](QStringView marks) {
        ok = ok && i < s.size() && marks.contains(s[i]);
        return ok ? s[i++] : QChar();
    };
    const QStringView year = digits(4, 4);
    const QChar dateMark = mark(u"-.");
    const QStringView month = digits(1, 2);
    mark(QStringView(&dateMark, 1));
    const QStringView day = digits(1, 2);
    mark(u" T");
    const QStringView hour = digits(1, 2);
    mark(u":");
    const QStringView minute = digits(2, 2);
    QStringView second;
    if (ok && i < s.size() && s[i] == u':') {
        ++i;
        second = digits(2, 2);
    }
    if (!ok || (i < s.size() && s[i] == u':'))
        return std::nullopt;
    const QDate date(ValueOfDigits(year), ValueOfDigits(month), ValueOfDigits(day));
    const QTime time(ValueOfDigits(hour), ValueOfDigits(minute), ValueOfDigits(second));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QString key;
    for (const QStringView field :
        { year, month, day, hour, minute, second.isEmpty() ? QStringView(u"00") : second }) {
        if (field.size() == 1)
            key += u'0';
        key += field;
    }
    return key;
}

// The key of the first such date in one candidate, nullopt when it holds none.
std::optional<QString> ReadDashedCandidate(QStringView candidate)
{
    DateText t(candidate);
    for (qsizetype at = 0; t.has(at); ++at) {
        if (!IsAsciiDigit(t.text()[at]) || (at > 0 && IsAsciiDigit(t.text()[at - 1])))
            continue;
        t.reach(at + DashedReach);
        if (auto key = DashedKeyAt(t.text().sliced(at)))
            return key;
    }
    return std::nullopt;
}

// Index of the last digit in t that has a "-" or "." and then a ":" behind it, or -1: a candidate
// that begins behind it can hold no such date (see LastPossibleDateStart).
qsizetype LastPossibleDashedStart(QStringView t)
{
    bool colonBehind = false;
    bool markBehind = false;
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        const QChar c = t[i];
        if (IsAsciiDigit(c)) {
            if (markBehind)
                return i;
        } else if (c == u':') {
            colonBehind = true;
        } else if (colonBehind && (c == u'-' || c == u'.')) {
            markBehind = true;
        }
    }
    return -1;
}

} // namespace

QString ReadKeyOfDateText(QStringView d) { return ReadKey(d); }

std::optional<QString> ReadDashedKeyOfText(QStringView text)
{
    if (text.isEmpty() || !IsAsciiDigit(text.front()))
        return std::nullopt;
    DateText t(text);
    t.reach(DashedReach);
    std::optional<QString> key = DashedKeyAt(t.text());
    // Only a text that holds such a date pays for reading the older forms.
    if (!key)
        return std::nullopt;
    if (const std::optional<QString> older = ReadCandidate(text); older && !IsNoKey(*older))
        return std::nullopt;
    return key;
}

PostDateReader::PostDateReader(const QString &timeKeyWord, qint16 timePosition)
    : m_keyWord(timeKeyWord)
    , m_timePosition(timePosition)
    , m_matcher(timeKeyWord)
{
}

QString PostDateReader::read(QStringView articleText) const
{
    // An empty keyword (possible only in a hand-edited type list) marks nothing: no date is guessed.
    if (m_keyWord.isEmpty() || articleText.isEmpty())
        return NoKey();
    QString key = readCandidates(articleText, ReadCandidate, LastPossibleDateStart);
    if (IsNoKey(key))
        key = readCandidates(articleText, ReadDashedCandidate, LastPossibleDashedStart);
    return key;
}

QString PostDateReader::readCandidates(
    QStringView articleText, CandidateReader readCandidate, StartBound lastPossibleStart) const
{
    const QString empty = NoKey();
    const qsizetype keyLength = m_keyWord.size();

    if (m_timePosition == 0) {
        // From the front; the character right behind an occurrence never starts the next one.
        // The first candidate holds the date as a rule; only a failed one pays for the bound.
        std::optional<qsizetype> lastStart;
        qsizetype from = 0;
        while (true) {
            const qsizetype at = m_matcher.indexIn(articleText, from);
            if (at < 0)
                return empty;
            if (from > 0) {
                if (!lastStart)
                    lastStart = lastPossibleStart(articleText);
                if (at + keyLength > *lastStart)
                    return empty;
            }
            if (auto key = readCandidate(articleText.sliced(at + keyLength)))
                return *std::move(key);
            from = at + keyLength + 1;
        }
    }

    // From the back, each earlier occurrence read only up to the one behind it; an occurrence at
    // the very start of the article is never tried.
    QStringView rest(articleText);
    while (true) {
        const qsizetype at = rest.lastIndexOf(m_keyWord, -1, Qt::CaseInsensitive);
        if (at <= 0)
            return empty;
        if (auto key = readCandidate(rest.sliced(at + keyLength)))
            return *std::move(key);
        rest = rest.first(at);
    }
}

QString ReadPostDateKey(QStringView articleText, const QString &timeKeyWord, qint16 timePosition)
{
    return PostDateReader(timeKeyWord, timePosition).read(articleText);
}

bool NormalizeDateText(QString &text)
{
    DateText t(text);
    const qsizetype start = FindDateStart(t);
    t.reach(std::numeric_limits<qsizetype>::max());
    text = t.take();
    if (start < 0)
        return false;
    text.remove(0, start);
    return true;
}

QString WeekdayOfText(const QString &text)
{
    const int number = WeekdayNumberOfText(text);
    return number == 0 ? QString() : QString(QChar(Weekdays[number - 1].kanji));
}

QString YearFromWeekday(const QString &month, const QString &day, const QString &weekday)
{
    const int year = YearOfWeekday(month, day, WeekdayNumber(weekday));
    return year < 0 ? QString() : QString::number(year);
}
