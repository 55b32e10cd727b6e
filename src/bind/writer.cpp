#include "writer.h"

#include "parallel.h"
#include "serialnames.h"

#include <model/pathcheck.h>
#include <model/savefile.h>

#include <QCryptographicHash>
#include <QFileInfo>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;

qint64 ArticleBytes(const ArticleRecord &article, const TextCodec &codec)
{
    if (!article.Bytes.isEmpty())
        return article.Bytes.size();
    return article.textBytes >= 0 ? article.textBytes : codec.byteLength(article.Text.view());
}

// A file is encoded in pieces of about this many units (characters of texts, bytes of articles
// held as bytes), on the pool, and each piece is written as soon as it and those before it are
// ready: the file never exists whole in memory, neither as text nor as bytes.
constexpr qsizetype PieceUnits = 256 * 1024;

// One stretch of a file: a text to encode, or an article's bytes to copy as they are. chars is
// what it counts for on the progress bar: its characters.
struct PieceText
{
    QStringView text;
    QByteArrayView bytes;
    qsizetype chars = 0;
};

using FilePieceList = std::vector<std::vector<PieceText>>;

// The texts of a file in order (header, entries first..last with the first as firstText,
// footer, CR LF), grouped into pieces; a long text is cut into several pieces of its own.
FilePieceList FilePieces(
    const BoardBindState &state, qsizetype first, qsizetype last, QStringView firstText, QStringView footer)
{
    FilePieceList pieces(1);
    qsizetype units = 0;
    const auto room = [&] {
        if (units >= PieceUnits) {
            pieces.emplace_back();
            units = 0;
        }
        return PieceUnits - units;
    };
    const auto add = [&](QStringView text) {
        while (!text.isEmpty()) {
            qsizetype take = std::min(text.size(), room());
            // A surrogate pair is one character to the encoder: never cut between its halves.
            if (take < text.size() && text[take - 1].isHighSurrogate())
                ++take;
            pieces.back().push_back({ text.first(take), {}, take });
            units += take;
            text = text.sliced(take);
        }
    };
    // Bytes are copied, and may be cut anywhere; the bar counts the characters in proportion.
    const auto addBytes = [&](QByteArrayView bytes, qsizetype chars) {
        const qsizetype size = bytes.size();
        qsizetype counted = 0;
        for (qsizetype done = 0; done < size;) {
            const qsizetype take = std::min(size - done, room());
            done += take;
            const qsizetype upTo = qsizetype(qint64(chars) * done / size);
            pieces.back().push_back({ {}, bytes.sliced(done - take, take), upTo - counted });
            counted = upTo;
            units += take;
        }
    };
    add(state.PageHeader.view());
    if (first <= last)
        add(firstText);
    for (qsizetype i = first + 1; i <= last; ++i) {
        const ArticleRecord &article = state.MergedArticles.at(i - 1);
        if (article.Bytes.isEmpty())
            add(article.Text.view());
        else
            addBytes(article.Bytes.view(), article.textChars);
    }
    add(footer);
    add(CrLf);
    return pieces;
}

// Pieces ready but not yet written, at most; their buffers are made once, on this thread, and
// used again for piece after piece, so that the pool's threads keep no memory of their own.
constexpr qsizetype PiecesAhead = 4;

// Encodes the pieces on the pool and hands the bytes of each to take, on this thread and in
// order; take returning false stops. False when it did.
bool EncodePieces(const FilePieceList &pieces, const TextCodec &codec,
    const std::function<bool(qsizetype, const QByteArray &)> &take)
{
    std::vector<QByteArray> buffers(static_cast<std::size_t>(PiecesAhead));
    for (QByteArray &buffer : buffers)
        buffer.reserve(codec.maxBytesPerUnit()
            * (PieceUnits + 1)); // the most a piece can take; what is not written stays untouched
    bool taken = true;
    RunOrdered(
        qsizetype(pieces.size()), PiecesAhead,
        [&](qsizetype i) {
            QByteArray &bytes = buffers[std::size_t(i % PiecesAhead)];
            bytes.resize(0);
            for (const PieceText &text : pieces[std::size_t(i)]) {
                if (text.bytes.isEmpty())
                    codec.appendEncoded(bytes, text.text);
                else
                    bytes.append(text.bytes);
            }
        },
        [&](qsizetype i) {
            taken = take(i, buffers[std::size_t(i % PiecesAhead)]);
            return taken;
        });
    return taken;
}

qsizetype CharsOf(const std::vector<PieceText> &texts)
{
    qsizetype chars = 0;
    for (const PieceText &text : texts)
        chars += text.chars;
    return chars;
}

// A write that was tried and failed says why; a name found taken before any write has no
// status of its own.
void AppendWriteFailure(BindContext &ctx, const IoStatus &status = IoStatus::success())
{
    ctx.appendLine(u"　★ファイルの書き出し中に予期せぬエラーが発生しました。"_s);
    if (!status)
        ctx.appendLine(u"　　　　"_s + status.message);
    ctx.appendLine(QString());
}

const QString NameFailureLine = u"　★連番ファイル名の取得に失敗しています。"_s;

// Entries first..last (1-based) of state.MergedArticles; none when first > last.
struct ArticleRange
{
    qsizetype first = 1;
    qsizetype last = 0;
};

// What one file holds, in pieces that point into the bind state and into firstText (the first
// article with the division above the first article).
struct FileText
{
    SharedText firstText;
    FilePieceList pieces;
    qsizetype chars = 0;
};

// The footer as a file is written with it, after `before` files of this bind: each file written
// takes one trailing CR LF off the footer, and a later file sees it shortened. The footer read
// back from a file ends with the CR LF this writer added, and taking it off keeps line breaks from
// building up at the end from bind to bind.
QStringView FooterToWrite(const BoardBindState &state, qsizetype before = 0)
{
    QStringView footer = state.PageFooter;
    for (qsizetype i = 0; i <= before && footer.endsWith(CrLf); ++i)
        footer.chop(2);
    return footer;
}

FileText MakeFileText(const BoardBindState &state, const BbsTypeRecord &type, ArticleRange range,
    QStringView footer, const TextCodec &codec)
{
    FileText file;
    // The first article of a file opens with the division above the first article. The stored
    // entry keeps its own division: if this write fails, it is written again mid-list.
    if (range.first <= range.last)
        file.firstText = state.MergedArticles.at(range.first - 1).text(codec);
    const QString between = type.ArticleDivision.value(1);
    if (!between.isEmpty() && file.firstText.view().startsWith(between, Qt::CaseInsensitive))
        file.firstText
            = SharedText(type.ArticleDivision.value(0) + file.firstText.view().sliced(between.size()));
    file.pieces = FilePieces(state, range.first, range.last, file.firstText.view(), footer);
    for (const std::vector<PieceText> &texts : file.pieces)
        file.chars += CharsOf(texts);
    return file;
}

// Moves the bar through a span in proportion to the characters written.
class WriteProgress
{
public:
    WriteProgress(BindContext &ctx, ProgressSpan span, qint64 totalChars)
        : m_ctx(ctx)
        , m_span(span)
        , m_total(totalChars)
    {
    }
    void add(qint64 chars)
    {
        m_done = std::min(m_done + chars, m_total);
        if (m_span.end <= m_span.start || m_total <= 0)
            return;
        const int value = int(m_span.start + (m_span.end - m_span.start) * m_done / m_total);
        if (value != m_shown)
            m_ctx.setProgress(value);
        m_shown = value;
    }

private:
    BindContext &m_ctx;
    ProgressSpan m_span;
    qint64 m_total;
    qint64 m_done = 0;
    int m_shown = -1;
};

constexpr qint64 WriteBackBytes = 4 * 1024 * 1024;

IoStatus WriteFileText(
    const QString &path, const FileText &text, const TextCodec &codec, WriteProgress *progress)
{
    return WriteFileAtomically(path, [&](QIODevice &file) {
        qint64 sinceWriteBack = 0;
        return EncodePieces(text.pieces, codec, [&](qsizetype i, const QByteArray &bytes) {
            if (file.write(bytes) != bytes.size())
                return false;
            // A long file goes to disk while the rest is encoded, not all at the commit.
            sinceWriteBack += bytes.size();
            if (sinceWriteBack >= WriteBackBytes) {
                StartWriteBack(file);
                sinceWriteBack = 0;
            }
            if (progress)
                progress->add(CharsOf(text.pieces[std::size_t(i)]));
            return true;
        });
    });
}

// The digests of the files' bytes, in order: their pieces are encoded on the pool in one run.
QList<QByteArray> DigestsOf(const std::vector<const FileText *> &files, const TextCodec &codec)
{
    FilePieceList pieces;
    std::vector<std::size_t> fileOf;
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (const std::vector<PieceText> &texts : files[f]->pieces) {
            pieces.push_back(texts);
            fileOf.push_back(f);
        }
    }
    QList<QByteArray> digests;
    QCryptographicHash hash(SerialJournal::DigestAlgorithm);
    std::size_t current = 0;
    const auto close = [&] {
        digests.append(hash.result().toHex());
        hash.reset();
    };
    EncodePieces(pieces, codec, [&](qsizetype i, const QByteArray &bytes) {
        for (; current < fileOf[std::size_t(i)]; ++current)
            close();
        hash.addData(bytes);
        return true;
    });
    while (qsizetype(digests.size()) < qsizetype(files.size()))
        close();
    return digests;
}

// The serial files of a limit in article counts, oldest first: each takes the oldest
// SerialArticleSize entries that the ones before it left, while OutputArticleSize stay.
std::vector<ArticleRange> SerialRangesByCount(qsizetype n, const BbsRecord &board)
{
    // Hand-edited list files can hold limits the dialog never writes. A serial size below 1
    // would never end the loop, and an output size below 1 would leave an output file without
    // articles, which the next bind could not read back.
    const qint64 serialSize = qMax<qint64>(board.SerialArticleSize, 1);
    const qint64 outputSize = qMax<qint64>(board.OutputArticleSize, 1);
    std::vector<ArticleRange> ranges;
    while (n >= serialSize + outputSize) {
        ranges.push_back({ n - serialSize + 1, n });
        n -= serialSize;
    }
    return ranges;
}

// The serial files of a limit in KB, oldest first: each takes about SerialByteSize KB of the
// oldest entries that the ones before it left, while OutputByteSize KB stay.
std::vector<ArticleRange> SerialRangesByBytes(const QList<ArticleRecord> &articles, const BbsRecord &board)
{
    // Same guard as for counts: at least 1 KB per serial file; a negative output size keeps
    // nothing more than the loop itself keeps (it never takes the last article).
    const qint64 serialBytes = qMax<qint64>(board.SerialByteSize, 1) * 1024;
    const qint64 outputBytes = qMax<qint64>(board.OutputByteSize, 0) * 1024;

    qsizetype n = articles.size();
    QList<qint64> sizes; // sizes[i] belongs to articles[i]
    sizes.reserve(n);
    qint64 total = 0;
    for (const ArticleRecord &article : articles) {
        sizes.append(ArticleBytes(article, PageCodecOf(board)));
        total += sizes.last();
    }
    const auto sizeOf = [&sizes](qsizetype position) { return sizes.at(position - 1); };

    std::vector<ArticleRange> ranges;
    while (total >= serialBytes + outputBytes) {
        qint64 acc = 0;
        qsizetype m = n;
        while (acc <= serialBytes && m >= 1) {
            acc += sizeOf(m);
            --m;
        }
        if (m == 0)
            break;

        qsizetype start;
        if (m + 1 == n) {
            start = n;
        } else {
            const qint64 overshoot = acc - serialBytes;
            const qint64 shortfall = serialBytes - (acc - sizeOf(m + 1));
            start = overshoot >= shortfall ? m + 2 : m + 1;
        }
        ranges.push_back({ start, n });
        for (qsizetype i = start; i <= n; ++i)
            total -= sizeOf(i);
        n = start - 1;
    }
    return ranges;
}

// The serial files the board's limits ask for, oldest first; none without serial files.
std::vector<ArticleRange> SerialRanges(const QList<ArticleRecord> &articles, const BbsRecord &board)
{
    if (!MakesSerials(board))
        return {};
    if (SerialSizeRuleOf(board) == SerialSizeRule::ArticleCount)
        return SerialRangesByCount(articles.size(), board);
    return SerialRangesByBytes(articles, board);
}

struct PlannedSerial
{
    ArticleRange range;
    QString path;
    bool fallbackName = false;
    // The fallback name a second time: the first one took it, so this write can only fail.
    bool doomed = false;
};

void AppendWrittenLines(BindContext &ctx, const BbsRecord &board, const QString &path, ArticleFileKind kind)
{
    if (kind == ArticleFileKind::Output) {
        ctx.appendLine(u"　　出力ファイルを更新しました。"_s);
        ctx.appendLine(u"　　　　入力ディレクトリ："_s + board.InputDirName);
        ctx.appendLine(u"　　　　出力ファイル名　："_s + path);
        ctx.appendLine(QString());
    } else {
        ctx.appendLine(u"　★連番ファイルを新規に作成しました。"_s);
        ctx.appendLine(u"　　　　連番ファイル名　："_s + path);
    }
}

void AppendJournalFailure(BindContext &ctx, const IoStatus &status)
{
    ctx.appendLine(u"　★ジャーナルファイルを書き込めないため、連番ファイルを作成できませんでした。"_s);
    ctx.appendLine(u"　　　　"_s + status.message);
    ctx.appendLine(u"　★出力ファイルは更新されませんでした。"_s);
    ctx.appendLine(QString());
}

// The serial files the ranges ask for, oldest first, with their names. The directory is
// listed once for every name: each file written takes the next number. A plan ends at its
// first doomed entry.
std::vector<PlannedSerial> PlanSerials(const std::vector<ArticleRange> &ranges, const BbsRecord &board)
{
    std::vector<PlannedSerial> plan;
    if (ranges.empty())
        return plan;
    SerialNamer namer(board.OutputFileName, board.SerialNameRule);
    for (const ArticleRange &range : ranges) {
        PlannedSerial serial { range, QString() };
        serial.path = namer.next(serial.fallbackName);
        serial.doomed = serial.fallbackName && !plan.empty();
        plan.push_back(serial);
        if (serial.doomed)
            break;
    }
    return plan;
}

// The planned serial files that may be written: a doomed one is never tried.
qsizetype WritableCount(const std::vector<PlannedSerial> &plan)
{
    return qsizetype(plan.size()) - (!plan.empty() && plan.back().doomed ? 1 : 0);
}

qint64 TotalChars(const std::vector<FileText> &serialTexts, const FileText &outputText)
{
    qint64 totalChars = outputText.chars;
    for (const FileText &text : serialTexts)
        totalChars += text.chars;
    return totalChars;
}

// Every serial file and the output file as they are about to be written go into the journal:
// no serial file is written unless the journal names it.
IoStatus RecordSerials(SerialJournal &journal, const std::vector<PlannedSerial> &plan,
    const std::vector<FileText> &serialTexts, const FileText &outputText, const TextCodec &codec)
{
    std::vector<const FileText *> files;
    files.reserve(serialTexts.size() + 1);
    for (const FileText &text : serialTexts)
        files.push_back(&text);
    files.push_back(&outputText);
    const QList<QByteArray> digests = DigestsOf(files, codec);
    QList<SerialJournal::Serial> serials;
    for (qsizetype i = 0; i < qsizetype(serialTexts.size()); ++i)
        serials.append({ plan[std::size_t(i)].path, digests.at(i) });
    return journal.record(serials, digests.last());
}

// Writes the planned serial files in turn, with their lines, and says how many were written.
// A serial file that cannot be made leaves its articles in the list: they go into the output
// file, no further serial file is tried, and the board reports a failed write.
qsizetype WriteSerials(BindContext &ctx, const BbsRecord &board, const std::vector<PlannedSerial> &plan,
    const std::vector<FileText> &serialTexts, WriteProgress &bar)
{
    qsizetype written = 0;
    for (const PlannedSerial &serial : plan) {
        if (serial.fallbackName)
            ctx.appendLine(NameFailureLine);
        // A serial file is only ever created: a name already taken (the fallback name used a
        // second time, a directory, a file the listing does not show, a link, even one that
        // leads nowhere) is a failed write.
        if (serial.doomed || KindOfPath(serial.path) != PathKind::Absent) {
            AppendWriteFailure(ctx);
            break;
        }
        if (const IoStatus status
            = WriteFileText(serial.path, serialTexts[std::size_t(written)], PageCodecOf(board), &bar);
            !status) {
            AppendWriteFailure(ctx, status);
            break;
        }
        AppendWrittenLines(ctx, board, serial.path, ArticleFileKind::Serial);
        ++written;
    }
    return written;
}

// An empty output file is the one a bind made before its first write: when that write fails,
// nothing was ever written into it and it goes again.
void RemoveEmptyOutputFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink() && info.size() == 0)
        static_cast<void>(RemoveFile(path)); // one that stays is harmless: it reads as no articles
}

} // namespace

bool WriteOutputAndSerials(BindContext &ctx, BoardBindState &state, const BbsRecord &board,
    const BbsTypeRecord &type, SerialJournal *journal, ProgressSpan progress)
{
    const qsizetype n = state.MergedArticles.size();
    const std::vector<PlannedSerial> plan = PlanSerials(SerialRanges(state.MergedArticles, board), board);
    const qsizetype planned = WritableCount(plan);
    // The output file keeps what the first `written` serial files leave.
    const auto outputRange = [&](qsizetype written) {
        return ArticleRange { 1, written == 0 ? n : plan[std::size_t(written - 1)].range.first - 1 };
    };

    std::vector<FileText> serialTexts;
    serialTexts.reserve(std::size_t(planned));
    for (qsizetype i = 0; i < planned; ++i)
        serialTexts.push_back(MakeFileText(
            state, type, plan[std::size_t(i)].range, FooterToWrite(state, i), PageCodecOf(board)));
    FileText outputText
        = MakeFileText(state, type, outputRange(planned), FooterToWrite(state, planned), PageCodecOf(board));
    WriteProgress bar(ctx, progress, TotalChars(serialTexts, outputText));

    SerialJournal inMemory(QString(), board.OutputFileName, {});
    if (!journal)
        journal = &inMemory;
    if (planned > 0) {
        if (const IoStatus status
            = RecordSerials(*journal, plan, serialTexts, outputText, PageCodecOf(board));
            !status) {
            AppendJournalFailure(ctx, status);
            return false;
        }
    }

    const qsizetype written = WriteSerials(ctx, board, plan, serialTexts, bar);
    if (written < planned) {
        outputText = MakeFileText(
            state, type, outputRange(written), FooterToWrite(state, written), PageCodecOf(board));
        // A journal that cannot be shortened still names the output file as it would have been:
        // after a crash the serial files would then be kept with a warning, never removed wrongly.
        // The journal in memory is shortened either way, and that is what undo() goes by.
        static_cast<void>(journal->shorten(written, DigestsOf({ &outputText }, PageCodecOf(board)).value(0)));
    }

    if (const IoStatus status = WriteFileText(board.OutputFileName, outputText, PageCodecOf(board), &bar);
        !status) {
        AppendWriteFailure(ctx, status);
        journal->undo(ctx);
        RemoveEmptyOutputFile(board.OutputFileName);
        if (written > 0)
            state.PageFooter.truncate(FooterToWrite(state, written - 1).size());
        return false;
    }
    AppendWrittenLines(ctx, board, board.OutputFileName, ArticleFileKind::Output);
    journal->finish(ctx);
    // Later writes of this board see the shortened footer.
    state.PageFooter.truncate(FooterToWrite(state, written).size());
    // Every planned serial file was written (a doomed one never is).
    return written == qsizetype(plan.size());
}
