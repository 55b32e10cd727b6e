#pragma once

#include "articles.h"
#include "bindcontext.h"

#include <model/records.h>

// Writes state.MergedArticles into serial files (oldest first) and the output file.
// True when every write succeeded.
bool WriteOutputAndSerials(BindContext &ctx, BoardBindState &state, const BbsRecord &board,
                           const BbsTypeRecord &type);

// Writes entries first..last (1-based) of state.MergedArticles; kind 0 the output file,
// kind 1 a new serial file.
bool WriteArticleFile(BindContext &ctx, BoardBindState &state, const BbsRecord &board,
                      qsizetype first, qsizetype last, const BbsTypeRecord &type, int kind);

// The full path for the next serial file of outputFileName by the rule.
QString NextSerialFileName(BindContext &ctx, const QString &outputFileName, const QString &serialNameRule);
