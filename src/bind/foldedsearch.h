#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Finds a needle in a text with letter case disregarded, exactly where QStringMatcher with
// Qt::CaseInsensitive finds it: unit by unit under Qt's simple case folding, a low surrogate
// that follows a high one folded as the pair's code point. The needle is folded once, ahead of
// every search, and each unit of the text through a table; a needle of ASCII (markup, almost
// always) is found by its first unit in either case, several units at a time, and another needle
// by a unit that only matches itself (a kanji or kana of a Japanese keyword), the same way.
class FoldedMatcher
{
public:
    explicit FoldedMatcher(QStringView needle);

    // The first start at or after from where the needle stands in text, -1 when none; an empty
    // needle stands at from (when from is inside text or at its end).
    qsizetype indexIn(QStringView text, qsizetype from) const;

    qsizetype size() const { return qsizetype(m_folded.size()); }

private:
    bool matchesAt(const char16_t *text, qsizetype size, qsizetype at) const;
    // Of the starts from i on whose bits are set in mask (two bits a unit, as a byte mask of
    // eight units gives them), the first the needle matches at; -1 when none does.
    qsizetype firstMatchIn(int mask, const char16_t *text, qsizetype size, qsizetype i) const;
    qsizetype asciiIndexIn(const char16_t *text, qsizetype size, qsizetype from) const;
    qsizetype anchoredIndexIn(const char16_t *text, qsizetype size, qsizetype from) const;

    std::vector<char32_t> m_folded; // the needle's units folded as the text's are
    bool m_ascii = true;
    char16_t m_firstLower = 0; // the ASCII needle's first unit, folded, and its other case
    char16_t m_firstOther = 0;
    char16_t m_firstWide = 0; // a unit above ASCII that folds to it (U+017F, U+212A), or 0
    qsizetype m_anchorAt = -1; // a needle unit that only the same unit of a text matches, or -1
    char16_t m_anchor = 0;
};
