#include "writer.h"

#include "dirlisting.h"
#include "parallel.h"
#include "texthelpers.h"

#include <model/numbers.h>
#include <model/pathcheck.h>
#include <model/savefile.h>

#include <QFileInfo>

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
    return article.TextBytes >= 0 ? article.TextBytes : codec.byteLength(article.Text);
}

// A file is encoded in pieces of about this many characters, on the pool, and each piece is
// written as soon as it and those before it are ready: the file never exists whole in memory,
// neither as text nor as bytes.
constexpr qsizetype PieceChars = 256 * 1024;

// The texts of a file in order (header, entries first..last with the first as firstText,
// footer, CR LF), grouped into pieces; a long text is cut into several pieces of its own.
std::vector<std::vector<QStringView>> FilePieces(
    const BoardBindState &state, qsizetype first, qsizetype last, QStringView firstText, QStringView footer)
{
    std::vector<std::vector<QStringView>> pieces(1);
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
    add(state.PageHeader);
    if (first <= last)
        add(firstText);
    for (qsizetype i = first + 1; i <= last; ++i)
        add(state.MergedArticles.at(i - 1).Text);
    add(footer);
    add(CrLf);
    return pieces;
}

// Pieces ready but not yet written, at most; their buffers are made once, on this thread, and
// used again for piece after piece, so that the pool's threads keep no memory of their own.
constexpr qsizetype PiecesAhead = 4;

bool WriteFilePieces(
    QIODevice &file, const std::vector<std::vector<QStringView>> &pieces, const TextCodec &codec)
{
    std::vector<QByteArray> buffers(static_cast<std::size_t>(PiecesAhead));
    // The most a piece can take; what is not written stays untouched.
    for (QByteArray &buffer : buffers)
        buffer.reserve(codec.maxBytesPerUnit() * (PieceChars + 1));
    bool written = true;
    RunOrdered(
        qsizetype(pieces.size()), PiecesAhead,
        [&](qsizetype i) {
            QByteArray &bytes = buffers[std::size_t(i % PiecesAhead)];
            bytes.resize(0);
            for (const QStringView text : pieces[std::size_t(i)])
                codec.appendEncoded(bytes, text);
        },
        [&](qsizetype i) {
            const QByteArray &bytes = buffers[std::size_t(i % PiecesAhead)];
            written = file.write(bytes) == bytes.size();
            return written;
        });
    return written;
}

QByteArray EncodeWhole(const std::vector<std::vector<QStringView>> &pieces, const TextCodec &codec)
{
    qsizetype chars = 0;
    for (const std::vector<QStringView> &texts : pieces) {
        for (const QStringView text : texts)
            chars += text.size();
    }
    QByteArray bytes;
    // The most it can take; pages beyond what is written stay untouched.
    bytes.reserve(codec.maxBytesPerUnit() * chars);
    for (const std::vector<QStringView> &texts : pieces) {
        for (const QStringView text : texts)
            codec.appendEncoded(bytes, text);
    }
    return bytes;
}

void AppendWriteFailure(BindContext &ctx)
{
    ctx.appendLine(u"　★ファイルの書き出し中に予期せぬエラーが発生しました。"_s);
    ctx.appendLine(QString());
}

} // namespace

bool WriteOutputAndSerials(BindContext &ctx, BoardBindState &state, const BbsRecord &board,
    const BbsTypeRecord &type, SerialJournal *journal)
{
    QList<ArticleRecord> &articles = state.MergedArticles;
    qsizetype n = articles.size();

    if (ParseLeadingNumber(board.MakeSerial) == 0)
        return WriteArticleFile(ctx, state, board, 1, n, type, ArticleFileKind::Output);

    SerialJournal inMemory(QString(), board.OutputFileName, {});
    if (!journal)
        journal = &inMemory;

    // A serial file that cannot be made leaves its articles in the list: they go into the
    // output file, no further serial file is tried, and the board reports a failed write.
    bool allWritten = true;

    if (board.SerialMode.startsWith(u'0')) {
        // Hand-edited list files can hold limits the dialog never writes. A serial size below
        // 1 would never end the loop, and an output size below 1 would leave an output file
        // without articles, which the next bind could not read back.
        const qint64 serialSize = qMax<qint64>(board.SerialArticleSize, 1);
        const qint64 outputSize = qMax<qint64>(board.OutputArticleSize, 1);
        while (n >= serialSize + outputSize) {
            if (!WriteArticleFile(
                    ctx, state, board, n - serialSize + 1, n, type, ArticleFileKind::Serial, journal)) {
                allWritten = false;
                break;
            }
            n -= serialSize;
        }
    } else {
        // Same guard in KB: at least 1 KB per serial file; a negative output size keeps nothing
        // more than the loop itself keeps (it never takes the last article).
        const qint64 serialBytes = qMax<qint64>(board.SerialByteSize, 1) * 1024;
        const qint64 outputBytes = qMax<qint64>(board.OutputByteSize, 0) * 1024;

        // sizes[i] belongs to articles[i]; both lose the same entries.
        QList<qint64> sizes;
        sizes.reserve(n);
        qint64 total = 0;
        for (const ArticleRecord &article : std::as_const(articles)) {
            sizes.append(ArticleBytes(article, PageCodecOf(board)));
            total += sizes.last();
        }
        const auto sizeOf = [&sizes](qsizetype position) { return sizes.at(position - 1); };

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

            if (!WriteArticleFile(ctx, state, board, start, n, type, ArticleFileKind::Serial, journal)) {
                allWritten = false;
                break;
            }
            for (qsizetype i = start; i <= n; ++i)
                total -= sizeOf(i);
            articles.remove(start - 1, n - start + 1);
            sizes.remove(start - 1, n - start + 1);
            n = start - 1;
        }
    }

    if (!WriteArticleFile(ctx, state, board, 1, n, type, ArticleFileKind::Output, journal)) {
        journal->undo(ctx);
        return false;
    }
    journal->finish();
    return allWritten;
}

bool WriteArticleFile(BindContext &ctx, BoardBindState &state, const BbsRecord &board, qsizetype first,
    qsizetype last, const BbsTypeRecord &type, ArticleFileKind kind, SerialJournal *journal)
{
    const bool output = kind == ArticleFileKind::Output;
    const QString path
        = output ? board.OutputFileName : NextSerialFileName(ctx, board.OutputFileName, board.SerialNameRule);

    // A serial file is only ever created: a name already taken (the fallback name used a
    // second time, a directory, a file the listing does not show, a link, even one that leads
    // nowhere) is a failed write.
    if (!output && KindOfPath(path) != PathKind::Absent) {
        AppendWriteFailure(ctx);
        return false;
    }

    // The first article of a file opens with the division above the first article. The stored
    // entry keeps its own division: if this write fails, it is written again mid-list.
    QString firstText = first <= last ? state.MergedArticles.at(first - 1).Text : QString();
    const QString between = type.ArticleDivision.value(1);
    if (!between.isEmpty() && firstText.startsWith(between, Qt::CaseInsensitive))
        firstText = type.ArticleDivision.value(0) + firstText.mid(between.size());

    // The footer read back from a file ends with the CR LF this writer added; taking it off
    // keeps line breaks from building up at the end from bind to bind.
    QStringView footer = state.PageFooter;
    if (footer.endsWith(CrLf))
        footer.chop(2);

    const std::vector<std::vector<QStringView>> pieces = FilePieces(state, first, last, firstText, footer);
    IoStatus status;
    if (journal && (!output || journal->hasSerials())) {
        // The journal takes a digest of the bytes before they are written. Such a file (a serial
        // file, or the output file after serial files) is bounded by the board's limits and is
        // encoded whole.
        const QByteArray bytes = EncodeWhole(pieces, PageCodecOf(board));
        if (output)
            journal->recordOutput(bytes);
        else
            journal->recordSerial(path, bytes);
        status = WriteFileAtomically(path, bytes);
    } else {
        status = WriteFileAtomically(
            path, [&](QIODevice &file) { return WriteFilePieces(file, pieces, PageCodecOf(board)); });
    }
    if (!status) {
        AppendWriteFailure(ctx);
        return false;
    }
    // Later files of this board see the shortened footer; a write that failed left no file
    // and so takes nothing off it.
    state.PageFooter.truncate(footer.size());

    if (output) {
        ctx.appendLine(u"　　出力ファイルを更新しました。"_s);
        ctx.appendLine(u"　　　　入力ディレクトリ："_s + board.InputDirName);
        ctx.appendLine(u"　　　　出力ファイル名　："_s + path);
        ctx.appendLine(QString());
    } else {
        ctx.appendLine(u"　★連番ファイルを新規に作成しました。"_s);
        ctx.appendLine(u"　　　　連番ファイル名　："_s + path);
    }
    return true;
}

QString NextSerialFileName(BindContext &ctx, const QString &outputFileName, const QString &serialNameRule)
{
    const qsizetype separatorAt = outputFileName.lastIndexOf(u'/');
    const QString name = outputFileName.mid(separatorAt + 1);
    const QString stem = RemoveExtension(name);
    const QString ext = ExtensionOf(name);
    // Everything up to and including the last "/" (nothing for a bare file name).
    const QString dirPrefix = outputFileName.left(separatorAt + 1);

    // A bare file name names no directory to list.
    std::optional<QStringList> listed;
    if (separatorAt >= 0)
        listed = ListLogFiles(ParentDirectoryOrRoot(outputFileName));

    bool anyCandidate = false;
    QString largest = u"0"_s;
    if (listed) {
        for (const QString &candidate : std::as_const(*listed)) {
            if (!candidate.startsWith(stem, Qt::CaseSensitive))
                continue;
            anyCandidate = true;
            QString rest = RemoveExtension(candidate.mid(stem.size()));
            if (rest.startsWith(u'_') || rest.startsWith(u'-') || rest.startsWith(u' '))
                rest.remove(0, 1);
            if (const auto value = SerialNumberValue(rest); value && DecimalLess(largest, *value))
                largest = *value;
        }
    }

    if (!anyCandidate) {
        ctx.appendLine(u"　★連番ファイル名の取得に失敗しています。"_s);
        return dirPrefix + stem + u"~"_s + ext;
    }

    const QString number = DecimalSuccessor(largest);
    return dirPrefix + stem + SerialSeparator(RuleDigit(serialNameRule, 1))
        + SerialNumberText(number, RuleDigit(serialNameRule, 0)) + ext;
}
