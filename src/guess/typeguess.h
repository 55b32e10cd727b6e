#pragma once

#include "typedetect.h"

#include <model/records.h>

#include <QStringList>

#include <optional>

// Why no type was proposed.
enum class GuessShortfall {
    None,
    NoDates, // no readable date anywhere
    NoPostDates, // no two dates printed alike
    TooFewPosts, // fewer posts than tell the markup between posts from one post's own
    NoDivision, // no markup stands once between every two posts
    NoCleanCut, // every type worked out merges, splits or drops a post
};

// A new BBS type worked out from a board's pages, for a board script that no registered type
// knows.
struct BbsTypeGuess
{
    // Proposed only when cutting the pages with it cuts every page whole, each post date in its
    // own article, every date read. Its TypeName is left for the caller to choose.
    std::optional<BbsTypeRecord> type;
    TypeFit fit; // of the proposed type
    qsizetype pages = 0;
    qsizetype dates = 0; // readable dates anywhere in the pages' text
    qsizetype postDates = 0; // those that stand in the same place in every post
    bool divisionFound = false; // markup that parts the posts was found
    GuessShortfall shortfall = GuessShortfall::NoDates;
};

BbsTypeGuess GuessBbsType(const QStringList &pages);

// Pages this few may show one post's own markup as if every post had it: where no type was
// worked out from them, the user is asked to save another page and try again.
inline constexpr qsizetype FewPagesToTell = 2;

// The post dates the pages hold, parents' and replies' alike: those of the type the guess works
// out, else the dates that share markup in front. What a type's articles should number.
qsizetype CountPostDates(const QStringList &pages);
