#include "foldedsearch.h"

#include <QChar>

#include <QtAlgorithms>

#include <algorithm>
#include <array>
#include <memory>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VARNOKE_FOLD_SSE2 1
#endif

namespace {

// Qt's simple case folding of every UTF-16 unit, built once.
const std::array<char16_t, 65536> &FoldTable()
{
    static const std::unique_ptr<std::array<char16_t, 65536>> table = [] {
        auto t = std::make_unique<std::array<char16_t, 65536>>();
        for (std::size_t c = 0; c < t->size(); ++c)
            (*t)[c] = QChar::toCaseFolded(char16_t(c));
        return t;
    }();
    return *table;
}

// Whether a unit matches only itself: it folds to itself and no other unit folds to it (kanji,
// kana, most punctuation). Surrogates never do here, as a pair folds as one code point.
const std::array<bool, 65536> &CaselessTable()
{
    static const std::unique_ptr<std::array<bool, 65536>> table = [] {
        const std::array<char16_t, 65536> &fold = FoldTable();
        auto t = std::make_unique<std::array<bool, 65536>>();
        t->fill(true);
        for (std::size_t c = 0; c < t->size(); ++c) {
            if (fold[c] != c) {
                (*t)[c] = false;
                (*t)[fold[c]] = false;
            }
            if (QChar::isSurrogate(char16_t(c)))
                (*t)[c] = false;
        }
        return t;
    }();
    return *table;
}

// The unit at i folded as Qt folds it in a search: a low surrogate behind a high one stands for
// the pair's code point.
char32_t FoldedAt(const std::array<char16_t, 65536> &fold, const char16_t *text, qsizetype i)
{
    const char16_t c = text[i];
    if (Q_UNLIKELY(QChar::isLowSurrogate(c)) && i > 0 && QChar::isHighSurrogate(text[i - 1]))
        return QChar::toCaseFolded(QChar::surrogateToUcs4(text[i - 1], c));
    return fold[c];
}

} // namespace

FoldedMatcher::FoldedMatcher(QStringView needle)
{
    const std::array<char16_t, 65536> &fold = FoldTable();
    const char16_t *units = needle.utf16();
    for (qsizetype i = 0; i < needle.size(); ++i) {
        m_folded.push_back(FoldedAt(fold, units, i));
        m_ascii = m_ascii && units[i] < 0x80;
    }
    if (m_ascii && !m_folded.empty()) {
        m_firstLower = char16_t(m_folded.front());
        m_firstOther = char16_t(QChar::toUpper(m_firstLower));
        // Only two units above ASCII fold into it; no unit outside the BMP does.
        for (const char16_t wide : { u'\u017F', u'\u212A' }) {
            if (fold[wide] == m_firstLower)
                m_firstWide = wide;
        }
    } else if (!m_ascii) {
        // The last unit that matches only itself, one above ASCII if there is one: ASCII marks
        // such as "<" stand everywhere in markup.
        const std::array<bool, 65536> &caseless = CaselessTable();
        qsizetype asciiAt = -1;
        for (qsizetype i = needle.size() - 1; i >= 0 && m_anchorAt < 0; --i) {
            if (!caseless[units[i]])
                continue;
            if (units[i] >= 0x80)
                m_anchorAt = i;
            else if (asciiAt < 0)
                asciiAt = i;
        }
        if (m_anchorAt < 0)
            m_anchorAt = asciiAt;
        if (m_anchorAt >= 0)
            m_anchor = units[m_anchorAt];
    }
}

bool FoldedMatcher::matchesAt(const char16_t *text, qsizetype size, qsizetype at) const
{
    const qsizetype n = this->size();
    if (size - at < n)
        return false;
    const std::array<char16_t, 65536> &fold = FoldTable();
    for (qsizetype k = 0; k < n; ++k) {
        if (FoldedAt(fold, text, at + k) != m_folded[std::size_t(k)])
            return false;
    }
    return true;
}

qsizetype FoldedMatcher::asciiIndexIn(const char16_t *text, qsizetype size, qsizetype from) const
{
    const qsizetype last = size - this->size(); // the last start the needle fits at
    qsizetype i = from;
    const auto isFirst = [&](char16_t c) {
        return c == m_firstLower || c == m_firstOther || (m_firstWide != 0 && c == m_firstWide);
    };
#ifdef VARNOKE_FOLD_SSE2
    const __m128i lower = _mm_set1_epi16(short(m_firstLower));
    const __m128i other = _mm_set1_epi16(short(m_firstOther));
    const __m128i wide = _mm_set1_epi16(short(m_firstWide != 0 ? m_firstWide : m_firstLower));
    while (i + 8 <= last + 1) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i hits
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, lower), _mm_cmpeq_epi16(units, other)),
                _mm_cmpeq_epi16(units, wide));
        if (const qsizetype at = firstMatchIn(_mm_movemask_epi8(hits), text, size, i); at >= 0)
            return at;
        i += 8;
    }
#endif
    for (; i <= last; ++i) {
        if (isFirst(text[i]) && matchesAt(text, size, i))
            return i;
    }
    return -1;
}

qsizetype FoldedMatcher::firstMatchIn(int mask, const char16_t *text, qsizetype size, qsizetype i) const
{
    while (mask != 0) {
        const qsizetype at = i + qsizetype(qCountTrailingZeroBits(quint32(mask))) / 2;
        if (matchesAt(text, size, at))
            return at;
        mask &= ~(3 << (2 * (at - i)));
    }
    return -1;
}

qsizetype FoldedMatcher::anchoredIndexIn(const char16_t *text, qsizetype size, qsizetype from) const
{
    const qsizetype last = size - this->size(); // the last start the needle fits at
    const char16_t *const anchors = text + m_anchorAt; // anchors[i] is the anchor unit of start i
    qsizetype i = from;
#ifdef VARNOKE_FOLD_SSE2
    const __m128i anchor = _mm_set1_epi16(short(m_anchor));
    while (i + 8 <= last + 1) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(anchors + i));
        if (const qsizetype at
            = firstMatchIn(_mm_movemask_epi8(_mm_cmpeq_epi16(units, anchor)), text, size, i);
            at >= 0)
            return at;
        i += 8;
    }
#endif
    for (; i <= last; ++i) {
        if (anchors[i] == m_anchor && matchesAt(text, size, i))
            return i;
    }
    return -1;
}

qsizetype FoldedMatcher::indexIn(QStringView text, qsizetype from) const
{
    from = std::max<qsizetype>(from, 0);
    if (from > text.size())
        return -1;
    if (m_folded.empty())
        return from;
    const char16_t *units = text.utf16();
    if (m_ascii)
        return asciiIndexIn(units, text.size(), from);
    if (m_anchorAt >= 0)
        return anchoredIndexIn(units, text.size(), from);
    const std::array<char16_t, 65536> &fold = FoldTable();
    const char32_t first = m_folded.front();
    for (qsizetype i = from, last = text.size() - size(); i <= last; ++i) {
        if (FoldedAt(fold, units, i) == first && matchesAt(units, text.size(), i))
            return i;
    }
    return -1;
}
