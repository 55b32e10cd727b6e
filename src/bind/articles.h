#pragma once

#include "bindcontext.h"
#include "sharedtext.h"

#include <model/records.h>
#include <model/textcodec.h>

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// One article cut from a page. Its HTML is held either as text or, when it is a stretch of a
// page read with its bytes, as those bytes alone: the codecs decode losslessly, so the stretch is
// exactly what encoding the text would give, and the page's text need not be kept for the write.
struct ArticleRecord
{
    ArticleRecord() = default;
    ArticleRecord(QString key, SharedText text, qint64 bytes = -1)
        : DateKey(std::move(key))
        , Text(std::move(text))
        , textBytes(bytes)
    {
    }

    QString DateKey; // "empty" when unreadable; "" in a placeholder or a cleared entry
    SharedText Text; // the article's HTML, beginning with its division text; empty with Bytes
    // Bytes of the article in the board's encoding, counted once when the article is cut, -1 when
    // not counted: spares the writer counting again. Records are equal by key and text.
    qint64 textBytes = -1;
    SharedBytes Bytes; // the article as bytes of its page, in place of Text
    qsizetype textChars = 0; // the length of the text that Bytes decode to

    // A placeholder or a cleared entry.
    bool isEmpty() const { return Text.isEmpty() && Bytes.isEmpty(); }
    // The characters of the article's HTML.
    qsizetype length() const { return Bytes.isEmpty() ? Text.size() : textChars; }
    // The article's HTML, decoded from its bytes in codec (the board's encoding) when it has no text.
    SharedText text(const TextCodec &codec) const
    {
        return Bytes.isEmpty() ? Text : SharedText(codec.decode(Bytes.view()));
    }

    bool operator==(const ArticleRecord &other) const
    {
        return DateKey == other.DateKey && Text == other.Text && Bytes == other.Bytes;
    }
};

// Per-board bind state, emptied before each board.
struct BoardBindState
{
    QList<ArticleRecord> OutputArticles;
    QList<ArticleRecord> NewArticles;
    QList<ArticleRecord> MergedArticles;
    SharedText PageHeader; // the lead of a page, sharing its characters
    QString PageFooter;

    void clear() { *this = BoardBindState(); }
};

// How cutting a page ended.
enum class ExtractOutcome { Done, Overflow, Error };

// The text a cut reads: the board's existing output file, read back (its articles go to
// OutputArticles, and makeSerial, the board's MakeSerial, says how many are read), or a saved
// input page (its articles go to NewArticles).
enum class ArticleSource { OutputFile, InputPage };

// What cutting one page by the type's divisions and keywords gives before it is applied to a
// board's state: CutPage may run on any thread, ApplyPageCut runs on the bind's. Sizes count
// bytes in the board's encoding; overflow and error lines go to the result log.
struct PageCut
{
    ExtractOutcome outcome = ExtractOutcome::Done;
    bool started = false; // the progress bar is set to its start (not for a type it cannot use)
    QList<ArticleRecord> articles; // placeholders included
    SharedText lead; // with outcome Done
    QString tail; // with outcome Done
    std::vector<qint64> partBytes; // the bytes of each part taken, in order
    QString log; // lines for the result log
};

// The key that stops reading an input page: that of the output file's tenth article, or of its
// last when it has fewer; none when the output file gave no article.
std::optional<QString> ReadBackReference(const QList<ArticleRecord> &outputArticles);

// The articles and lead share the page's characters, or hold copies when they cover little of it.
// With pageBytes, the bytes page was decoded from in codec, the articles that are stretches of
// the page hold stretches of those bytes instead (or copies), and the lead a copy of its text.
PageCut CutPage(const SharedText &page, const BbsTypeRecord &type, const QString &makeSerial,
    ArticleSource source, const std::optional<QString> &reference,
    const TextCodec &codec = CodecFor(TextEncoding::Cp932), const SharedBytes &pageBytes = {});
// The characters one search job reads: the page is searched in pieces of this size on the
// pool, and a text that straddles two pieces is found by the piece it begins in.
inline constexpr qsizetype SearchPieceChars = 64 * 1024;

// CutPage with the pieces of another size: whatever their size, the cut is the same.
PageCut CutPageInPieces(const SharedText &page, const BbsTypeRecord &type, const QString &makeSerial,
    ArticleSource source, const std::optional<QString> &reference, const TextCodec &codec,
    qsizetype pieceChars, const SharedBytes &pageBytes = {});

void ApplyPageCut(BindContext &ctx, BoardBindState &state, PageCut &&cut, ArticleSource source,
    qint64 weightBytes, int progressStart, int progressEnd);
