#pragma once

#include "articles.h"

#include <QList>

// The last two steps of the merge. Each gives exactly the result of a plain all-pairs loop (kept in
// tests/bind/tst_dedupsort.cpp), in about n log n.

// For every pair i < j of entries with equal DateKey whose texts, with tags, backspaces, blanks,
// CR, LF and TAB removed, agree over their first 30 characters (or all of the shorter one), the
// entry with the shorter text is cleared, entry i when the lengths are equal; a cleared entry
// is compared no more. Articles held as bytes are decoded in codec, the board's encoding.
void RemoveDuplicateArticles(
    QList<ArticleRecord> &articles, const TextCodec &codec = CodecFor(TextEncoding::Cp932));

// Newest first, as an exchange sort leaves them: for each i, for each j > i, entries i and j swap
// when i's DateKey is less. Entries with equal keys end up in that sort's (unstable) order.
void SortArticlesNewestFirst(QList<ArticleRecord> &articles);
