#pragma once

#include "bindcontext.h"

#include <model/records.h>

#include <QList>
#include <QString>

// One article cut from a page.
struct ArticleRecord
{
    QString DateKey; // "empty" when unreadable; "" in a placeholder or a cleared entry
    QString Text;    // the article's HTML, beginning with its division text
    bool operator==(const ArticleRecord &) const = default;
};

// Per-board bind state, emptied before each board.
struct BoardBindState
{
    QList<ArticleRecord> OutputArticles;
    QList<ArticleRecord> NewArticles;
    QList<ArticleRecord> MergedArticles;
    QString PageHeader;
    QString PageFooter;

    void clear() { *this = BoardBindState(); }
};

// How a call of ExtractArticles ended.
enum class ExtractOutcome { Done, Overflow, Error };

// Cuts pageText into articles by the type's divisions and keywords. source 0: the existing
// output file (articles to OutputArticles; makeSerial is the board's MakeSerial); source 1:
// an input page (to NewArticles). Overflow and error lines go to ctx.ResultLog.
ExtractOutcome ExtractArticles(BindContext &ctx, BoardBindState &state, const QString &pageText,
                               const BbsTypeRecord &type, const QString &makeSerial, int source,
                               qint64 weightBytes, int progressStart, int progressEnd);
