#include "pagemarkup.h"

#include <bind/postdate.h>

#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Enough of the text behind a date's first digit for the reader to read date and time.
constexpr qsizetype DateReach = 300;
// A date is at most this long before its time: separators met again within it are its own.
constexpr qsizetype DateSpan = 16;
// The year of a date as later boards print it.
constexpr qsizetype DashedYearDigits = 4;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsDateSeparator(QChar c) { return c == u'/' || c == u'月' || c == u'年'; }

// Tags whose text differs from one post to the next (links, pictures, form fields, comments)
// count as one kind each.
bool KindByName(QStringView name)
{
    static const QStringView names[] = { u"a", u"img", u"input", u"!", u"option", u"area", u"embed" };
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The tag's name and its attributes' names: tags of one shape differ only in their values.
QString ShapeOf(QStringView lower)
{
    QString shape = TagName(lower).toString();
    // A comment has no attributes: its text is its shape.
    if (shape == u"!")
        return lower.toString();
    qsizetype i = 1 + shape.size();
    while (i < lower.size()) {
        const QChar c = lower[i];
        if (c.isLetter()) {
            const qsizetype from = i;
            while (i < lower.size() && (lower[i].isLetterOrNumber() || lower[i] == u'-' || lower[i] == u'_'))
                ++i;
            shape += u' ' + lower.sliced(from, i - from);
            while (i < lower.size() && lower[i] == u' ')
                ++i;
            if (i < lower.size() && lower[i] == u'=') {
                ++i;
                while (i < lower.size() && lower[i] == u' ')
                    ++i;
                if (i < lower.size() && (lower[i] == u'"' || lower[i] == u'\'')) {
                    const qsizetype close = lower.indexOf(lower[i], i + 1);
                    i = close < 0 ? lower.size() : close + 1;
                } else {
                    while (i < lower.size() && !lower[i].isSpace() && lower[i] != u'>')
                        ++i;
                }
            }
        } else {
            ++i;
        }
    }
    return shape;
}

bool HoldsDigit(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return IsDigit(c); });
}

} // namespace

QStringView TagName(QStringView lowerTag)
{
    if (lowerTag.size() < 2)
        return {};
    if (lowerTag[1] == u'!')
        return lowerTag.sliced(1, 1);
    qsizetype end = 1;
    if (lowerTag[end] == u'/')
        ++end;
    while (end < lowerTag.size() && (lowerTag[end].isLetterOrNumber()))
        ++end;
    return lowerTag.sliced(1, end - 1);
}

PageMarkup::PageMarkup(const QString &text, QHash<QString, int> &kinds)
    : m_text(text)
{
    readTags(kinds);
    readDates();
    markVaryingTags();
}

qsizetype PageMarkup::firstTagFrom(qsizetype position) const
{
    const auto it = std::lower_bound(m_tags.begin(), m_tags.end(), position,
        [](const MarkupTag &tag, qsizetype p) { return tag.start < p; });
    return it - m_tags.begin();
}

// Tags as the date reader's tag removal sees them: from a "<" to the next ">", or to the end.
void PageMarkup::readTags(QHash<QString, int> &kinds)
{
    int depth = 0;
    for (qsizetype from = 0;;) {
        const qsizetype open = m_text.indexOf(u'<', from);
        if (open < 0)
            break;
        const qsizetype close = m_text.indexOf(u'>', open + 1);
        MarkupTag tag;
        tag.start = open;
        tag.end = close < 0 ? m_text.size() : close + 1;
        tag.lower = m_text.sliced(open, tag.end - open).toCaseFolded();
        const QStringView name = TagName(tag.lower);
        const QString kind = KindByName(name) ? u"<"_s + name : tag.lower;
        auto known = kinds.constFind(kind);
        if (known == kinds.constEnd())
            known = kinds.insert(kind, int(kinds.size()));
        tag.identity = *known;
        if (tag.lower == u"<blockquote>") {
            tag.quoteDepth = depth++;
        } else if (tag.lower == u"</blockquote>") {
            depth = std::max(0, depth - 1);
            tag.quoteDepth = depth;
        } else {
            tag.quoteDepth = depth;
        }
        m_tags.push_back(std::move(tag));
        if (close < 0)
            break;
        from = close + 1;
    }
}

bool PageMarkup::insideTag(qsizetype position) const
{
    const qsizetype next = firstTagFrom(position + 1);
    return next > 0 && m_tags[std::size_t(next - 1)].end > position;
}

// Every date the reader would read from its first digit on: a date separator with a run of 1, 2
// or 4 digits in front and 1 or 2 behind, outside tags, whose key is not "empty"; then the dates
// of the later boards' forms.
void PageMarkup::readDates()
{
    const QString empty = QString::fromLatin1(EmptyDateKey);
    qsizetype lastStart = -DateSpan;
    for (qsizetype i = 1; i + 1 < m_text.size(); ++i) {
        if (!IsDateSeparator(m_text[i]))
            continue;
        qsizetype first = i;
        while (first > 0 && IsDigit(m_text[first - 1]))
            --first;
        const qsizetype before = i - first;
        qsizetype behind = i + 1;
        while (behind < m_text.size() && IsDigit(m_text[behind]))
            ++behind;
        if ((before != 1 && before != 2 && before != 4) || (behind - i - 1 != 1 && behind - i - 1 != 2))
            continue;
        if (first < lastStart + DateSpan || insideTag(first))
            continue;
        QString candidate = m_text.mid(first, DateReach);
        const QStringView lead = QStringView(m_text).sliced(first, i - first + 1);
        if (!NormalizeDateText(candidate) || !candidate.startsWith(lead))
            continue;
        QString key = ReadKeyOfDateText(candidate);
        if (key == empty)
            continue;
        m_dates.push_back({ first, std::move(key), quotedAt(first) });
        lastStart = first;
    }
    readDashedDates();
}

// Dates as later boards print them ("2004-11-01 19:30:00"): a run of four digits outside tags
// where the reader reads such a date. They can hold none of the marks above, so no date is
// found twice; a page without them keeps its dates as they were.
void PageMarkup::readDashedDates()
{
    std::vector<DateHit> dashed;
    for (qsizetype i = 0; i + DashedYearDigits < m_text.size(); ++i) {
        if (!IsDigit(m_text[i]))
            continue;
        qsizetype end = i + 1;
        while (end < m_text.size() && IsDigit(m_text[end]))
            ++end;
        const qsizetype first = i;
        i = end - 1;
        if (end - first != DashedYearDigits || insideTag(first))
            continue;
        std::optional<QString> key = ReadDashedKeyOfText(
            QStringView(m_text).sliced(first, std::min(DateReach, m_text.size() - first)));
        if (key)
            dashed.push_back({ first, *std::move(key), quotedAt(first) });
    }
    if (dashed.empty())
        return;
    std::vector<DateHit> all;
    all.reserve(m_dates.size() + dashed.size());
    std::merge(std::make_move_iterator(m_dates.begin()), std::make_move_iterator(m_dates.end()),
        std::make_move_iterator(dashed.begin()), std::make_move_iterator(dashed.end()),
        std::back_inserter(all), [](const DateHit &a, const DateHit &b) { return a.start < b.start; });
    m_dates = std::move(all);
}

bool PageMarkup::quotedAt(qsizetype position) const
{
    const qsizetype tagBefore = firstTagFrom(position) - 1;
    if (tagBefore < 0)
        return false;
    const MarkupTag &tag = m_tags[std::size_t(tagBefore)];
    return tag.quoteDepth > 0 || tag.lower == u"<blockquote>";
}

// The posts stand between the first and the last date: a shape that holds more than one text
// there has values that differ from post to post, wherever a tag of it stands. A header's table
// of another border than the posts' does not count.
void PageMarkup::markVaryingTags()
{
    if (m_dates.empty())
        return;
    const qsizetype from = firstTagFrom(m_dates.front().start);
    const qsizetype to = firstTagFrom(m_dates.back().start);
    QHash<QString, QString> firstText;
    QSet<QString> varyingShapes;
    std::vector<QString> shapes(m_tags.size());
    for (std::size_t k = 0; k < m_tags.size(); ++k) {
        MarkupTag &tag = m_tags[k];
        shapes[k] = ShapeOf(tag.lower);
        tag.varies = KindByName(TagName(tag.lower)) && TagName(tag.lower) != u"!" && HoldsDigit(tag.lower);
        if (qsizetype(k) < from || qsizetype(k) >= to || tag.quoteDepth > 0)
            continue;
        const auto known = firstText.constFind(shapes[k]);
        if (known == firstText.constEnd())
            firstText.insert(shapes[k], tag.lower);
        // Class names are the script's own: a post's box and its body's differ by design.
        else if (*known != tag.lower && shapes[k] != QString(TagName(tag.lower).toString() + u" class"_s))
            varyingShapes.insert(shapes[k]);
    }
    for (std::size_t k = 0; k < m_tags.size(); ++k)
        m_tags[k].varies = m_tags[k].varies || varyingShapes.contains(shapes[k]);
}
