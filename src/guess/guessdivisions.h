#pragma once

#include "pagemarkup.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The type guess's division between articles: which tag parts the posts, and where each
// article begins (see typeguess.cpp).

namespace typeguess {

using Kinds = std::vector<int>; // tag kinds in page order

// A text that type.lst keeps as it is: one line, no control characters, all of it CP932.
bool Storable(const QString &text);
bool IsBlank(QStringView text);
Kinds KindsOf(const PageMarkup &page, qsizetype fromTag, qsizetype toTag);
std::size_t MatchedPrefix(const Kinds &seq, const Kinds &prefix);
// A whole tag that may part articles.
bool MayDivide(const QString &lower);

// A text that may part articles: a whole tag, or a tag's text up to its first digit (for
// markers that number the posts).
struct Division
{
    QString lower;
    bool prefix = false;
    // The pages and tags it matches, in page order: few pages hold most divisions (a post's own
    // comment), so no list is kept per page.
    std::vector<std::pair<std::size_t, qsizetype>> at;

    // The tags it matches on one page, in order.
    std::span<const std::pair<std::size_t, qsizetype>> on(std::size_t page) const
    {
        const auto [from, to]
            = std::equal_range(at.begin(), at.end(), std::pair<std::size_t, qsizetype>(page, 0),
                [](const auto &x, const auto &y) { return x.first < y.first; });
        return { from, to };
    }

    bool matches(const MarkupTag &tag) const
    {
        return prefix ? tag.lower.startsWith(lower) : tag.lower == lower;
    }
};

std::vector<Division> Divisions(const std::vector<PageMarkup> &pages);

// The pages with the positions and keys of their post dates, in page order.
struct Board
{
    const std::vector<PageMarkup> &pages;
    std::vector<std::vector<qsizetype>> dates;
    std::vector<std::vector<QString>> keys;
};

// One way to part the posts, with what the other fields need of it.
struct Plan
{
    const Division *division = nullptr;
    QString aboveFirst; // the division above the first article, letter case folded
    std::vector<std::vector<qsizetype>> startTags; // per page, the tag each article begins with
    Kinds postStart; // the tags every post begins with (from its division on)
    Kinds beforeDate; // the tags right in front of every post date
    Kinds postEnd; // the tags every post ends with
    Kinds afterDate; // the tags right behind every post date
    int penalty = 0;
    double gapPosition = 0; // where in the gaps between dates the division stands, 0 to 1
};

// Markup that stands between two posts only once may be one post's own (its colour, its reply
// link): only a second gap between post dates tells what the posts share.
inline constexpr qsizetype MinGaps = 2;
// The gaps between two post dates of one page, over all pages.
qsizetype GapsOf(const Board &b);

// The ways to part the posts, best first; none unless the pages hold MinGaps gaps.
std::vector<Plan> Plans(const std::vector<Division> &divisions, const Board &b);

} // namespace typeguess
