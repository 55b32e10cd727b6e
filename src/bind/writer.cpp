#include "writer.h"

#include "dirlisting.h"
#include "parallel.h"

#include <model/pathcheck.h>
#include <model/pathhelpers.h>
#include <model/savefile.h>

#include <QCryptographicHash>
#include <QFileInfo>

#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;

// The value of one character of SerialNameRule: a digit counts, anything else
// (a missing character too) reads 0.
int RuleDigit(const QString &rule, qsizetype index)
{
    if (index >= rule.size())
        return 0;
    const QChar c = rule.at(index);
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

QString SerialSeparator(int separatorRule)
{
    switch (separatorRule) {
    case 0:
        return u"_"_s;
    case 1:
        return u"-"_s;
    case 2:
        return u" "_s;
    default:
        return QString();
    }
}

// Serial numbers are decimal texts of any length, compared and counted up as texts: a name
// such as log_99999999999999999999.htm, beyond any integer type, still moves the numbering on.

// Digits written with the leading zeros the rule asks for.
QString SerialNumberText(const QString &digits, int digitRule)
{
    const qsizetype width = digitRule == 1 ? 2 : digitRule == 2 ? 3 : 1;
    return digits.rightJustified(width, u'0');
}

// The value of a serial number written after the stem, without leading zeros ("0" for zero).
// Only plain ASCII digits count, so "１２", "+3", "1e2" or "1.5" never move the numbering.
std::optional<QString> SerialNumberValue(const QString &rest)
{
    if (rest.isEmpty())
        return std::nullopt;
    for (const QChar c : rest) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    qsizetype zeros = 0;
    while (zeros + 1 < rest.size() && rest.at(zeros) == u'0')
        ++zeros;
    return rest.mid(zeros);
}

bool DecimalLess(const QString &a, const QString &b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

QString DecimalSuccessor(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

qint64 ArticleBytes(const ArticleRecord &article, const TextCodec &codec)
{
    return article.textBytes >= 0 ? article.textBytes : codec.byteLength(article.Text.view());
}

// A file is encoded in pieces of about this many characters, on the pool, and each piece is
// written as soon as it and those before it are ready: the file never exists whole in memory,
// neither as text nor as bytes.
constexpr qsizetype PieceChars = 256 * 1024;

using FilePieceList = std::vector<std::vector<QStringView>>;

// The texts of a file in order (header, entries first..last with the first as firstText,
// footer, CR LF), grouped into pieces; a long text is cut into several pieces of its own.
FilePieceList FilePieces(
    const BoardBindState &state, qsizetype first, qsizetype last, QStringView firstText, QStringView footer)
{
    FilePieceList pieces(1);
    qsizetype chars = 0;
    const auto add = [&](QStringView text) {
        while (!text.isEmpty()) {
            if (chars >= PieceChars) {
                pieces.emplace_back();
                chars = 0;
            }
            qsizetype take = std::min(text.size(), PieceChars - chars);
            // A surrogate pair is one character to the encoder: never cut between its halves.
            if (take < text.size() && text[take - 1].isHighSurrogate())
                ++take;
            pieces.back().push_back(text.first(take));
            chars += take;
            text = text.sliced(take);
        }
    };
    add(state.PageHeader.view());
    if (first <= last)
        add(firstText);
    for (qsizetype i = first + 1; i <= last; ++i)
        add(state.MergedArticles.at(i - 1).Text.view());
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
            * (PieceChars + 1)); // the most a piece can take; what is not written stays untouched
    bool taken = true;
    RunOrdered(
        qsizetype(pieces.size()), PiecesAhead,
        [&](qsizetype i) {
            QByteArray &bytes = buffers[std::size_t(i % PiecesAhead)];
            bytes.resize(0);
            for (const QStringView text : pieces[std::size_t(i)])
                codec.appendEncoded(bytes, text);
        },
        [&](qsizetype i) {
            taken = take(i, buffers[std::size_t(i % PiecesAhead)]);
            return taken;
        });
    return taken;
}

qsizetype CharsOf(const std::vector<QStringView> &texts)
{
    qsizetype chars = 0;
    for (const QStringView text : texts)
        chars += text.size();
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

// The footer as files are written with it: the footer read back from a file ends with the CR LF
// this writer added, and taking it off keeps line breaks from building up at the end from bind
// to bind.
QStringView FooterToWrite(const BoardBindState &state)
{
    QStringView footer = state.PageFooter;
    if (footer.endsWith(CrLf))
        footer.chop(2);
    return footer;
}

FileText MakeFileText(
    const BoardBindState &state, const BbsTypeRecord &type, ArticleRange range, QStringView footer)
{
    FileText file;
    // The first article of a file opens with the division above the first article. The stored
    // entry keeps its own division: if this write fails, it is written again mid-list.
    if (range.first <= range.last)
        file.firstText = state.MergedArticles.at(range.first - 1).Text;
    const QString between = type.ArticleDivision.value(1);
    if (!between.isEmpty() && file.firstText.view().startsWith(between, Qt::CaseInsensitive))
        file.firstText
            = SharedText(type.ArticleDivision.value(0) + file.firstText.view().sliced(between.size()));
    file.pieces = FilePieces(state, range.first, range.last, file.firstText.view(), footer);
    for (const std::vector<QStringView> &texts : file.pieces)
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

IoStatus WriteFileText(
    const QString &path, const FileText &text, const TextCodec &codec, WriteProgress *progress)
{
    return WriteFileAtomically(path, [&](QIODevice &file) {
        return EncodePieces(text.pieces, codec, [&](qsizetype i, const QByteArray &bytes) {
            if (file.write(bytes) != bytes.size())
                return false;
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
        for (const std::vector<QStringView> &texts : files[f]->pieces) {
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

    const QStringView footer = FooterToWrite(state);
    std::vector<FileText> serialTexts;
    serialTexts.reserve(std::size_t(planned));
    for (qsizetype i = 0; i < planned; ++i)
        serialTexts.push_back(MakeFileText(state, type, plan[std::size_t(i)].range, footer));
    FileText outputText = MakeFileText(state, type, outputRange(planned), footer);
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
        outputText = MakeFileText(state, type, outputRange(written), footer);
        // A journal that cannot be shortened still names the output file as it would have been:
        // after a crash the serial files would then be kept with a warning, never removed wrongly.
        // The journal in memory is shortened either way, and that is what undo() goes by.
        static_cast<void>(journal->shorten(written, DigestsOf({ &outputText }, PageCodecOf(board)).value(0)));
    }

    if (const IoStatus status = WriteFileText(board.OutputFileName, outputText, PageCodecOf(board), &bar);
        !status) {
        AppendWriteFailure(ctx, status);
        journal->undo(ctx);
        if (written > 0)
            state.PageFooter.truncate(footer.size());
        return false;
    }
    AppendWrittenLines(ctx, board, board.OutputFileName, ArticleFileKind::Output);
    journal->finish(ctx);
    // Later writes of this board see the shortened footer.
    state.PageFooter.truncate(footer.size());
    // Every planned serial file was written (a doomed one never is).
    return written == qsizetype(plan.size());
}

bool WriteArticleFile(BindContext &ctx, BoardBindState &state, const BbsRecord &board, qsizetype first,
    qsizetype last, const BbsTypeRecord &type, ArticleFileKind kind)
{
    const bool output = kind == ArticleFileKind::Output;
    const QString path
        = output ? board.OutputFileName : NextSerialFileName(ctx, board.OutputFileName, board.SerialNameRule);
    if (!output && KindOfPath(path) != PathKind::Absent) {
        AppendWriteFailure(ctx);
        return false;
    }
    const QStringView footer = FooterToWrite(state);
    const FileText text = MakeFileText(state, type, { first, last }, footer);
    if (const IoStatus status = WriteFileText(path, text, PageCodecOf(board), nullptr); !status) {
        AppendWriteFailure(ctx, status);
        return false;
    }
    // Later files of this board see the shortened footer; a write that failed left no file
    // and so takes nothing off it.
    state.PageFooter.truncate(footer.size());
    AppendWrittenLines(ctx, board, path, kind);
    return true;
}

SerialNamer::SerialNamer(const QString &outputFileName, const QString &serialNameRule)
{
    const QString name = FileNameOf(outputFileName);
    m_stem = RemoveExtension(name);
    m_ext = ExtensionOf(name);
    // Everything up to and including the last separator or the root (nothing for a bare name).
    m_dirPrefix = outputFileName.left(outputFileName.size() - name.size());
    m_separator = SerialSeparator(RuleDigit(serialNameRule, 1));
    m_digitRule = RuleDigit(serialNameRule, 0);

    // A bare file name names no directory to list. Without a listing there is nothing to number
    // from, and the fallback name's line says the names failed; why the directory could not be
    // listed adds nothing the user can act on there.
    if (m_dirPrefix.isEmpty())
        return;
    const Result<QStringList> listed = ListLogFiles(ParentDirectoryOrRoot(outputFileName));
    if (!listed)
        return;
    for (const QString &candidate : std::as_const(*listed)) {
        if (!candidate.startsWith(m_stem, Qt::CaseSensitive))
            continue;
        if (!m_largest)
            m_largest = u"0"_s;
        QString rest = RemoveExtension(candidate.mid(m_stem.size()));
        if (rest.startsWith(u'_') || rest.startsWith(u'-') || rest.startsWith(u' '))
            rest.remove(0, 1);
        if (const auto value = SerialNumberValue(rest); value && DecimalLess(*m_largest, *value))
            m_largest = *value;
    }
}

QString SerialNamer::next(bool &fallback)
{
    fallback = !m_largest;
    if (fallback)
        return m_dirPrefix + m_stem + u"~"_s + m_ext;
    m_largest = DecimalSuccessor(*m_largest);
    return m_dirPrefix + m_stem + m_separator + SerialNumberText(*m_largest, m_digitRule) + m_ext;
}

bool IsSerialFileName(const QString &path, const QString &outputFileName, const QString &serialNameRule)
{
    const QString outputName = FileNameOf(outputFileName);
    const QString dirPrefix = outputFileName.left(outputFileName.size() - outputName.size());
    if (!path.startsWith(dirPrefix))
        return false;
    const QString name = path.mid(dirPrefix.size());
    const QString stem = RemoveExtension(outputName);
    const QString ext = ExtensionOf(outputName);
    if (name == stem + u"~"_s + ext)
        return true;
    const QString head = stem + SerialSeparator(RuleDigit(serialNameRule, 1));
    if (name.size() <= head.size() + ext.size() || !name.startsWith(head) || !name.endsWith(ext))
        return false;
    const QString digits = name.sliced(head.size(), name.size() - head.size() - ext.size());
    const std::optional<QString> value = SerialNumberValue(digits);
    return value && *value != u"0"_s && SerialNumberText(*value, RuleDigit(serialNameRule, 0)) == digits;
}

QString NextSerialFileName(BindContext &ctx, const QString &outputFileName, const QString &serialNameRule)
{
    SerialNamer namer(outputFileName, serialNameRule);
    bool fallback = false;
    const QString name = namer.next(fallback);
    if (fallback)
        ctx.appendLine(NameFailureLine);
    return name;
}
