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
    // CP932 bytes of Text, counted once when the article is cut, -1 when not counted: spares
    // the writer counting again. Records are equal by key and text.
    qint64 TextBytes = -1;
    bool operator==(const ArticleRecord &other) const
    {
        return DateKey == other.DateKey && Text == other.Text;
    }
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

// The text ExtractArticles cuts: the board's existing output file, read back (its articles go to
// OutputArticles, and makeSerial, the board's MakeSerial, says how many are read), or a saved
// input page (its articles go to NewArticles).
enum class ArticleSource { OutputFile, InputPage };

// Cuts pageText into articles by the type's divisions and keywords. Overflow and error lines go
// to ctx.ResultLog.
ExtractOutcome ExtractArticles(BindContext &ctx, BoardBindState &state, const QString &pageText,
                               const BbsTypeRecord &type, const QString &makeSerial, ArticleSource source,
                               qint64 weightBytes, int progressStart, int progressEnd);
