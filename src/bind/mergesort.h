#pragma once

#include "articles.h"

#include <QList>

// The duplicate removal and the newest-first sort of the merge, with exactly the results of
// the plain O(n^2) procedures but in about n log n.
void RemoveDuplicateArticles(QList<ArticleRecord> &articles);
void SortArticlesNewestFirst(QList<ArticleRecord> &articles);
