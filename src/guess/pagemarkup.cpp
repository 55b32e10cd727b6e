#include "pagemarkup.h"

#include <bind/postdate.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Enough of the text behind a date's first digit for the reader to read date and time.
constexpr qsizetype DateReach = 300;
// A date is at most this long before its time: separators met again within it are its own.
constexpr qsizetype DateSpan = 16;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsDateSeparator(QChar c) { return c == u'/' || c == u'月' || c == u'年'; }

// Tags whose text differs from one post to the next (links, pictures, form fields, comments)
// count as one kind each.
bool KindByName(QStringView name)
{
    static const QStringView names[] = { u"a", u"img", u"input", u"!", u"option", u"area", u"embed" };
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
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
// or 4 digits in front and 1 or 2 behind, outside tags, whose key is not "empty".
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
        m_dates.push_back({ first, std::move(key) });
        lastStart = first;
    }
}
