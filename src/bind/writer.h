#pragma once

#include "articles.h"
#include "bindcontext.h"
#include "bindjournal.h"

#include <model/records.h>

// Writes state.MergedArticles into serial files (oldest first) and the output file.
// True when every write succeeded. The serial files are recorded in journal (one in memory
// when null) and removed again when the output file cannot be written.
bool WriteOutputAndSerials(BindContext &ctx, BoardBindState &state, const BbsRecord &board,
    const BbsTypeRecord &type, SerialJournal *journal = nullptr);

// The file WriteArticleFile writes: the board's output file (replaced), or its next serial file
// (always a new file).
enum class ArticleFileKind { Output, Serial };

// Writes entries first..last (1-based) of state.MergedArticles into a file of that kind.
// A serial file is recorded in journal before it is written, and so is the output file when
// serial files were.
bool WriteArticleFile(BindContext &ctx, BoardBindState &state, const BbsRecord &board, qsizetype first,
    qsizetype last, const BbsTypeRecord &type, ArticleFileKind kind, SerialJournal *journal = nullptr);

// The full path for the next serial file of outputFileName: one more than the largest number
// already used, written as serialNameRule says (its first character the digits, its second the
// separator).
QString NextSerialFileName(BindContext &ctx, const QString &outputFileName, const QString &serialNameRule);
