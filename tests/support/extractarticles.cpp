#include "extractarticles.h"

ExtractOutcome ExtractArticles(BindContext &ctx, BoardBindState &state, const QString &pageText,
    const BbsTypeRecord &type, const QString &makeSerial, ArticleSource source, qint64 weightBytes,
    int progressStart, int progressEnd, const TextCodec &codec, qsizetype pieceChars, bool withPageBytes)
{
    PageCut cut = CutPageInPieces(SharedText(pageText), type, makeSerial, source,
        ReadBackReference(state.OutputArticles), codec, pieceChars,
        withPageBytes ? SharedBytes(codec.encode(pageText)) : SharedBytes());
    const ExtractOutcome outcome = cut.outcome;
    ApplyPageCut(ctx, state, std::move(cut), source, weightBytes, progressStart, progressEnd);
    return outcome;
}

QList<ArticleRecord> HeldAsBytes(const QList<ArticleRecord> &list, const TextCodec &codec)
{
    QList<ArticleRecord> held = list;
    for (ArticleRecord &r : held) {
        if (r.Text.isEmpty())
            continue;
        r.Bytes = SharedBytes(codec.encode(r.Text.view()));
        r.textChars = r.Text.size();
        r.textBytes = r.Bytes.size();
        r.Text = SharedText();
    }
    return held;
}
