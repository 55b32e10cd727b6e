#pragma once

#include "articles.h"
#include "bindcontext.h"
#include "bindjournal.h"

#include <model/records.h>

// Where the progress bar moves while the files are written: from start towards end, in
// proportion to what has been written. end <= start leaves it alone.
struct ProgressSpan
{
    int start = 0;
    int end = 0;
};

// Writes state.MergedArticles into serial files (oldest first) and the output file.
// True when every write succeeded. The serial files are all named in journal (one in memory
// when null) before the first is written, and removed again when the output file cannot be
// written; a journal that cannot be written fails the board before any file, with its lines.
bool WriteOutputAndSerials(BindContext &ctx, BoardBindState &state, const BbsRecord &board,
    const BbsTypeRecord &type, SerialJournal *journal = nullptr, ProgressSpan progress = {});

// The file a write makes: the board's output file (replaced), or its next serial file (always a
// new file).
enum class ArticleFileKind { Output, Serial };
