#pragma once

#include <bind/articles.h>

// Cuts pageText into articles by the type's divisions and keywords and applies the cut to the
// board's state in one call, as the bind does with CutPage and ApplyPageCut. Overflow and error
// lines go to ctx.ResultLog. Sizes count bytes in codec, the board's encoding. The articles hold
// a share of pageText. The page is searched in pieces of pieceChars characters. withPageBytes
// cuts it as the bind cuts a saved page, with the bytes it was decoded from (pageText encoded).
ExtractOutcome ExtractArticles(BindContext &ctx, BoardBindState &state, const QString &pageText,
    const BbsTypeRecord &type, const QString &makeSerial, ArticleSource source, qint64 weightBytes,
    int progressStart, int progressEnd, const TextCodec &codec = CodecFor(TextEncoding::Cp932),
    qsizetype pieceChars = SearchPieceChars, bool withPageBytes = false);

// The records as the bind holds the articles of saved pages: each text's bytes in codec alone,
// with their counts. Placeholders stay as they are.
QList<ArticleRecord> HeldAsBytes(const QList<ArticleRecord> &list, const TextCodec &codec);
