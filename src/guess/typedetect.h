#pragma once

#include "workwatch.h"

#include <bind/articles.h>
#include <model/records.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which BBS type cuts a board's pages: each page cut as the bind cuts a saved page, and scored.

// One page cut with one type.
struct PageCutCheck
{
    ExtractOutcome outcome = ExtractOutcome::Done;
    // Done, with at least one article and no part that is not an article between two articles
    // (a post that lacked a keyword would otherwise vanish into the footer).
    bool cutWhole = false;
    QList<ArticleRecord> articles;
};

// A watch counts the pages, and may stop the cutting between two of them (the cuts then end
// short).
QList<PageCutCheck> CutPagesWithType(
    const QStringList &pages, const BbsTypeRecord &type, WorkWatch *watch = nullptr);

// The cuts' articles as a bind of these pages would keep them: duplicates dropped, newest first.
struct ArticlesAsBound
{
    qsizetype distinct = 0; // the articles a bind would keep
    std::optional<ArticleRecord> newest; // the first article the output file would hold
    std::optional<ArticleRecord> oldest; // and its last
};
ArticlesAsBound BindOrderOfCuts(const QList<PageCutCheck> &cuts);

// What cutting the pages with one type gave.
struct TypeFit
{
    qsizetype pages = 0;
    qsizetype pagesCutWhole = 0;
    qsizetype articles = 0;
    qsizetype datedArticles = 0; // whose post date reads
    qsizetype pagesNewestFirst = 0; // whose readable dates never grow down the page

    // Every page cut whole into at least one article, and every article's date read.
    bool fits() const { return pages > 0 && pagesCutWhole == pages && datedArticles == articles; }
};

TypeFit FitOfCuts(const QList<PageCutCheck> &cuts);
TypeFit ScoreBbsType(const QStringList &pages, const BbsTypeRecord &type);

struct BbsTypeDetection
{
    QList<TypeFit> fits; // one per type, in list order
    std::optional<qsizetype> best; // the BbsTypeList position of the best fit
    bool stopped = false; // the watch asked to stop: nothing here counts
};

// Cuts the pages with every type. The best fit is the type that fits with the most articles;
// of equals, the first in the list. A watch counts a step per page and type.
BbsTypeDetection DetectBbsType(
    const QStringList &pages, const BbsTypeList &types, WorkWatch *watch = nullptr);

// For showing cut articles: a date key as "yyyy/mm/dd hh:mm:ss" (a key without its year as
// "mm/dd hh:mm:ss", "empty" and anything else as it is), and the first line of an article's
// text without its tags, at most maxChars characters.
QString ShownDateKey(const QString &key);
QString ArticleFirstLine(QStringView articleText, qsizetype maxChars = 40);
