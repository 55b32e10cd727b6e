#include "bindboard.h"

#include "articles.h"
#include "bindjournal.h"
#include "dedupsort.h"
#include "dirlisting.h"
#include "htmlhelpers.h"
#include "pagefile.h"
#include "parallel.h"
#include "postdate.h"
#include "serialnames.h"
#include "writer.h"

#include <model/fileidentity.h>
#include <model/pathcheck.h>
#include <model/pathhelpers.h>
#include <model/readfile.h>
#include <model/savefile.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString NotUpdated = u"　★出力ファイルは更新されませんでした。"_s;
const QString StoppedLine = u"　★中止しました。出力ファイルは更新されていません。"_s;
const QString UsedPageChangedLine
    = u"　★次の使用済み入力ファイルは、読み込んだあとで保存し直されたため、削除しませんでした。"_s;

// Each selected board moves the progress bar by BoardSteps; within a board's share the bar stands
// at StartedStep once its name is in the log, moves on to CutStep as the output file and the pages
// are read and cut (in proportion to their bytes, as each page is done: reading and cutting go
// together on the thread pool), stands at DedupStep and SortedStep once the merged articles are
// rid of duplicates and sorted (on a large board each takes a while), then moves on to
// BoardSteps as the files are written.
constexpr int BoardSteps = 100;
constexpr int StartedStep = 1;
constexpr int CutStep = 70;
constexpr int DedupStep = 75;
constexpr int SortedStep = 80;

// Without serial files only the newest articles of the output file are cut and the rest is
// copied through. Counted whole, a long output file would take most of the bar though it is
// hardly read, leaving the pages, where the time goes, a sliver; it counts for at most this many
// bytes.
constexpr qint64 ReadBackWeightCap = 10240;

// Ends a board's bind with the lines of one failure.
bool Fail(BindContext &ctx, std::initializer_list<const char16_t *> lines)
{
    for (const char16_t *line : lines)
        ctx.appendLine(QString::fromUtf16(line));
    ctx.appendLine(NotUpdated);
    ctx.appendLine(QString());
    return false;
}

// Ends the block of a board that the cancel stopped or never let begin.
void CloseStoppedBoard(BindContext &ctx)
{
    ctx.stopped = true;
    ctx.appendLine(StoppedLine);
    ctx.appendLine(QString());
}

// A safe point of a board's bind, always before its first write: true, with the board's block
// closed, once a cancel has been asked for. An output file created empty (and its directory)
// stays, as after any failure; the log has said so.
bool StopHere(BindContext &ctx)
{
    if (!ctx.cancelRequested())
        return false;
    CloseStoppedBoard(ctx);
    return true;
}

const QString UnexpectedErrorLine = u"　★結合操作中に予期せぬエラーが発生しました。"_s;
const QString DetailLabel = u"　　　　詳細　　　　　　："_s;

// An exception's own words, on one line.
QString ExceptionDetail(const std::exception &error)
{
    return QString::fromLocal8Bit(error.what()).simplified();
}

// detail, when there is one, says what failed.
bool UnexpectedError(BindContext &ctx, const QString &detail = QString())
{
    ctx.appendLine(UnexpectedErrorLine);
    if (!detail.isEmpty())
        ctx.appendLine(DetailLabel + detail);
    return Fail(ctx, {});
}

// A page whose title does not end cannot be told apart from another board's.
QString UnclosedTitle(const QString &path)
{
    return u"%1 の <title> に終わりのタグ </title> がありません。"_s.arg(path);
}

void ReadFailureLines(BindContext &ctx)
{
    ctx.appendLine(u"　★HTML ログファイルの読み込みに失敗しました。"_s);
    ctx.appendLine(u"　　　　失敗ファイル名　："_s + ctx.CurrentReadPath);
}

bool NotARegularOutputFile(BindContext &ctx, const QString &path)
{
    ctx.appendLine(u"　★出力ファイルを読み書きできません（%1）。"_s.arg(NotRegularReason(path)));
    ctx.appendLine(u"　　　　出力ファイル名　："_s + path);
    return Fail(ctx, {});
}

// An output file name the file system cannot hold (typed into bbs.lst by hand): said as
// such, rather than as an unexpected error.
bool OutputPathTooLong(BindContext &ctx, const QString &path, const PathLengthProblem &problem)
{
    const QString limit = QString::number(problem.limit) + u' ' + NativeLengthUnit();
    switch (problem.part) {
    case PathLengthProblem::Part::FileName:
        ctx.appendLine(
            u"　★出力ファイル名が長すぎるため、出力ファイルを作成できません（%1まで）。"_s.arg(limit));
        break;
    case PathLengthProblem::Part::DirectoryName:
        ctx.appendLine(
            u"　★出力ファイルのパスにあるディレクトリ名が長すぎるため、出力ファイルを作成できません（%1まで）。"_s
                .arg(limit));
        break;
    case PathLengthProblem::Part::WholePath:
        ctx.appendLine(
            u"　★出力ファイルのパスが長すぎるため、出力ファイルを作成できません（%1まで）。"_s.arg(limit));
        break;
    }
    ctx.appendLine(u"　　　　出力ファイル名　："_s + path);
    return Fail(ctx, { u"　★[ BBS の設定 ] 画面で、短い出力ファイル名を指定してください。" });
}

// Every file ends with the CR LF the writer puts after the footer. Read back, it belongs to the
// footer, not to an article: in an output file without a footer (its pages lacked the division
// below the last article) the last article would otherwise take it, and grow by a CR LF at
// every bind.
// The text becomes a shorter stretch of the same characters, so that a long output file is not
// copied for it; true when there was one.
bool TakeOffClosingLineEnd(SharedText &outputText)
{
    if (!outputText.view().endsWith(QLatin1String("\r\n")))
        return false;
    outputText = outputText.sliced(0, outputText.size() - 2);
    return true;
}

// One listed file of the input directory, as the scan finds it. Reading, decoding and (once
// the output file's articles are known) cutting a page run on the thread pool; the scan's
// decisions and everything that reaches the log or the progress bar are taken afterwards on the
// bind's thread, in the listing's order, exactly as a plain loop over the files would take them.
struct InputPage
{
    QString path;
    bool skipped = false; // the output file itself, or an empty file
    IoStatus status;
    std::optional<QString> title;
    bool used = false; // its title is the board's
    std::optional<FileIdentity> identity; // as it stood before it was read
    qint64 bytes = 0;
    SharedText text; // while it is not cut
    SharedBytes pageBytes; // what text was decoded from, while it is not cut
    std::optional<PageCut> cut;
    bool cutWhole = true;
};

// What the pages are cut against: the board's type and the output file's articles.
struct CutSettings
{
    const BbsTypeRecord &type;
    const QString &makeSerial;
    bool cutAhead; // false when the board fails on its output file anyway
    std::optional<QString> reference;
};

void ReadInputPage(InputPage &page, const BbsRecord &b, const CutSettings &cut)
{
    if (PassedOverAsPage(page.path, { b.OutputFileName })) {
        page.skipped = true;
        return;
    }
    // Taken before the read: a page saved again at any moment after this differs from it.
    page.identity = IdentityOfFile(page.path);
    // The bytes are kept for the write: the articles are written as stretches of them.
    Result<PageFile> read = ReadPageFile(page.path, PageCodecOf(b), PageBytes::Keep);
    page.status = read.status();
    if (!read)
        return;
    page.title = ReadPageTitle(read->text);
    page.used = page.title && SameBbsTitle(*page.title, b.BbsTitle);
    if (!page.used)
        return;
    page.bytes = read->bytes;
    SharedText text(std::move(read->text));
    SharedBytes pageBytes(std::move(read->kept));
    if (cut.cutAhead) {
        page.cut = CutPage(text, cut.type, cut.makeSerial, ArticleSource::InputPage, cut.reference,
            PageCodecOf(b), pageBytes);
    } else {
        page.text = std::move(text);
        page.pageBytes = std::move(pageBytes);
    }
}

// The output file: read it back (its text and byte count), or create it (and its directory,
// one level) empty. False when the board's bind ends here.
bool ReadOrCreateOutputFile(BindContext &ctx, const BbsRecord &b, SharedText &text, qint64 &bytes)
{
    if (b.OutputFileName.isEmpty()) // a bbs.lst edited by hand: the dialog refuses it
        return Fail(ctx,
            { u"　★出力ファイル名が設定されていません。",
                u"　★[ BBS の設定 ] 画面で、出力ファイル名をフルパスで指定してください。" });
    // Anything but a regular file there is neither read (a FIFO would block) nor replaced.
    const PathKind outputKind = KindOfPath(b.OutputFileName);
    if (outputKind != PathKind::RegularFile && outputKind != PathKind::Absent)
        return NotARegularOutputFile(ctx, b.OutputFileName);
    // A name the writer cannot write under (it needs room beside it) is refused before anything
    // is made, as the settings dialog refuses it.
    if (const std::optional<PathLengthProblem> tooLong
        = CheckPathLength(b.OutputFileName, OutputNameRoom(MakesSerials(b))))
        return OutputPathTooLong(ctx, b.OutputFileName, *tooLong);
    if (outputKind == PathKind::RegularFile) {
        ctx.CurrentReadPath = b.OutputFileName;
        // Read as text alone: kept beside its text, a long output file's bytes would cost more
        // in first touches of memory than encoding its articles again saves.
        Result<PageFile> read = ReadPageFile(b.OutputFileName, PageCodecOf(b));
        if (read.status().code == IoStatus::Code::CannotOpen)
            return UnexpectedError(ctx, read.status().message);
        if (read.status().code == IoStatus::Code::ShortRead) {
            ReadFailureLines(ctx);
        } else if (read) {
            text = SharedText(std::move(read->text));
            bytes = read->bytes;
        }
        if (!text.isEmpty()) {
            const std::optional<QString> title = ReadPageTitle(text.view());
            if (!title)
                return UnexpectedError(ctx, UnclosedTitle(b.OutputFileName));
            if (!SameBbsTitle(*title, b.BbsTitle))
                return Fail(ctx,
                    { u"　★出力ファイルのタイトルが、設定された BBS タイトルと異なります。",
                        u"　★[ BBS の設定 ] 画面で出力ファイル名を正しく設定し直すか、",
                        u"　★新規に出力ファイル名を指定してください。" });
        }
        return true;
    }
    const QString dir = ParentDirectoryOrRoot(b.OutputFileName);
    if (dir.isEmpty())
        return UnexpectedError(ctx,
            u"出力ファイル %1 のディレクトリを作成できませんでした（パスにディレクトリ名がありません）。"_s
                .arg(b.OutputFileName));
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkdir(dir))
            return UnexpectedError(ctx, u"ディレクトリ %1 を作成できませんでした。"_s.arg(dir));
        ctx.appendLine(u"　★出力ファイル用に、ディレクトリを新規に作成しました。"_s);
        ctx.appendLine(u"　      ディレクトリ名  ："_s + dir);
    }
    if (const IoStatus created = WriteFileAtomically(b.OutputFileName, QByteArray()); !created)
        return UnexpectedError(ctx, created.message);
    ctx.appendLine(u"　★出力ファイルを新規に作成しました。"_s);
    return true;
}

// The listed files, last name first, as the scan visits them.
std::vector<InputPage> PagesToScan(const BbsRecord &b, const QStringList &names)
{
    std::vector<InputPage> pages(static_cast<std::size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        pages[std::size_t(i)].path = b.InputDirName + u'/' + names.at(names.size() - 1 - i);
    return pages;
}

// What the bar counts for the scan: every listed file is read, and cut when it is the board's.
qint64 BytesToScan(const std::vector<InputPage> &pages, std::vector<qint64> &sizes)
{
    qint64 total = 0;
    sizes.reserve(pages.size());
    for (const InputPage &page : pages) {
        sizes.push_back(std::max<qint64>(QFileInfo(page.path).size(), 0));
        total += sizes.back();
    }
    return total;
}

// Every listed file whose page title is the board's, last name first, into used, moving the bar
// as each is done. False when the board's bind ends here.
bool ScanInputPages(BindContext &ctx, const BbsRecord &b, std::vector<InputPage> &pages,
    const std::vector<qint64> &sizes, const CutSettings &cut, ByteProgress &bar, QList<InputPage> &used)
{
    const auto count = qsizetype(pages.size());
    bool failed = false;
    QString failure; // what the read that failed said
    bool stopped = false;
    RunOrdered(
        count, 4 * QThreadPool::globalInstance()->maxThreadCount(),
        [&](qsizetype i) { ReadInputPage(pages[std::size_t(i)], b, cut); },
        [&](qsizetype i) {
            // Between pages: what is still being read ends, nothing more is begun.
            if (ctx.cancelRequested()) {
                stopped = true;
                return false;
            }
            InputPage &page = pages[std::size_t(i)];
            bar.add(sizes[std::size_t(i)]);
            if (page.skipped)
                return true;
            ctx.CurrentReadPath = page.path;
            if (page.status.code == IoStatus::Code::CannotOpen) {
                failed = true;
                failure = page.status.message;
                return false;
            }
            if (page.status.code == IoStatus::Code::ShortRead) {
                // A page that could not be read whole is neither used nor deleted.
                ReadFailureLines(ctx);
                return true;
            }
            if (!page.title) {
                failed = true;
                failure = UnclosedTitle(page.path);
                return false;
            }
            if (page.used)
                used.append(std::move(page));
            return true;
        });
    if (stopped) {
        CloseStoppedBoard(ctx);
        return false;
    }
    if (failed)
        return UnexpectedError(ctx, failure);
    if (used.isEmpty())
        return Fail(ctx,
            { u"　★入力元ディレクトリ内に、指定されたタイトルの",
                u"　★HTML ログファイルが見つかりませんでした。" });
    return true;
}

// The bytes the output file counts for on the bar, once it is read and cut.
qint64 OutputWeight(const BbsRecord &b, qint64 outputBytes)
{
    return outputBytes > ReadBackWeightCap && !MakesSerials(b) ? ReadBackWeightCap : outputBytes;
}

// The bar showed the reading and cutting as they happened: applying the cuts afterwards leaves
// it where it stands.
class BarLeftAlone
{
public:
    explicit BarLeftAlone(BindContext &ctx)
        : m_ctx(ctx)
        , m_progress(std::exchange(ctx.progress, nullptr))
    {
    }
    ~BarLeftAlone() { m_ctx.progress = m_progress; }
    Q_DISABLE_COPY_MOVE(BarLeftAlone)

private:
    BindContext &m_ctx;
    BindProgress *m_progress;
};

// The output file's articles, then every page's, into the state. False when the board's bind
// ends here.
bool ApplyCuts(BindContext &ctx, BoardBindState &state, const BbsRecord &b, PageCut outputCut,
    qint64 outputBytes, bool closingLineEnd, QList<InputPage> &inputs, const CutSettings &settings)
{
    const BarLeftAlone bar(ctx);
    if (outputBytes > 0) {
        const ExtractOutcome outcome = outputCut.outcome;
        ApplyPageCut(
            ctx, state, std::move(outputCut), ArticleSource::OutputFile, OutputWeight(b, outputBytes), 0, 0);
        // A footer read back keeps the line end, which the writer takes off again.
        if (closingLineEnd && !state.PageFooter.isEmpty())
            state.PageFooter += QLatin1String("\r\n");
        // The articles behind the point where cutting stopped would not reach the new file.
        if (outcome != ExtractOutcome::Done)
            return Fail(ctx, {}); // the cutter has written its own lines
    }
    if (state.OutputArticles.isEmpty() && QFileInfo(b.OutputFileName).size() != 0)
        return Fail(ctx,
            { u"　★出力ファイルからの記事の読み込みに失敗しました。",
                u"　★[ BBS の設定 ] 画面で BBS のタイプを正しく選択してください。",
                u"　★あるいは [ BBS タイプの設定 ] 画面での設定を、再確認してください。" });
    // The pages cut ahead say how many records they bring: the list is made once, not grown.
    qsizetype cutAhead = 0;
    for (const InputPage &page : std::as_const(inputs))
        cutAhead += page.cut ? page.cut->articles.size() : 0;
    state.NewArticles.reserve(cutAhead);
    for (InputPage &page : inputs) {
        if (StopHere(ctx))
            return false;
        if (!page.cut)
            page.cut = CutPage(page.text, settings.type, settings.makeSerial, ArticleSource::InputPage,
                ReadBackReference(state.OutputArticles), PageCodecOf(b), page.pageBytes);
        page.text = SharedText();
        page.pageBytes = SharedBytes();
        const ExtractOutcome outcome = page.cut->outcome;
        ApplyPageCut(ctx, state, std::move(*page.cut), ArticleSource::InputPage, page.bytes, 0, 0);
        page.cut.reset();
        // Its uncut rest would be lost with the file.
        page.cutWhole = outcome == ExtractOutcome::Done;
    }
    if (state.NewArticles.isEmpty())
        return Fail(ctx, { u"　★新規の記事が一件も見つかりませんでした。" });
    // A cut that fails part-way sets no page header. When every page failed so and there was no
    // output file to give one, the new output file would carry no title, and every later bind
    // would refuse it as another board's: nothing is written, the cutter's lines say why.
    const bool anyCutWhole
        = std::any_of(inputs.cbegin(), inputs.cend(), [](const InputPage &p) { return p.cutWhole; });
    if (outputBytes == 0 && state.PageHeader.isEmpty() && !anyCutWhole)
        return Fail(ctx, {});
    return true;
}

// Merge, drop duplicates, newest first, write. False when a step failed.
bool MergeAndWrite(BindContext &ctx, BoardBindState &state, const BbsRecord &b, const BbsTypeRecord &type,
    const QList<InputPage> &inputs, int base)
{
    // Into the larger list's room when it has enough, else into one list made once: two whole
    // lists of records side by side would be the bind's peak of memory.
    if (state.OutputArticles.isEmpty()) {
        state.MergedArticles = std::move(state.NewArticles);
    } else if (state.NewArticles.isEmpty()) {
        state.MergedArticles = std::move(state.OutputArticles);
    } else {
        state.MergedArticles = std::move(state.OutputArticles);
        state.MergedArticles.reserve(state.MergedArticles.size() + state.NewArticles.size());
        state.MergedArticles.append(std::move(state.NewArticles));
    }
    state.OutputArticles.clear();
    state.NewArticles.clear();
    const QString emptyKey = QString::fromLatin1(EmptyDateKey);
    for (const ArticleRecord &r : std::as_const(state.MergedArticles)) {
        if (r.DateKey == emptyKey)
            return Fail(ctx,
                { u"　★投稿日時の読み取りに失敗しました。",
                    u"　★「BBS の設定」ウィンドウで BBS タイプを正しく選択するか、",
                    u"　★「BBS タイプの設定」ウィンドウで、投稿日時の識別に関する設定を",
                    u"　★再確認してください。" });
    }
    RemoveDuplicateArticles(state.MergedArticles, PageCodecOf(b));
    ctx.setProgress(base + DedupStep);
    SortArticlesNewestFirst(state.MergedArticles);
    ctx.setProgress(base + SortedStep);
    const qsizetype cleared = std::count_if(state.MergedArticles.cbegin(), state.MergedArticles.cend(),
        [](const ArticleRecord &r) { return r.isEmpty(); });
    state.MergedArticles.resize(state.MergedArticles.size() - cleared);
    if (state.MergedArticles.isEmpty())
        return Fail(ctx,
            { u"　★HTML ログファイルを正常に読み込めませんでした。",
                u"　★[ BBS の設定 ] ウィンドウで BBS のタイプを正しく選択するか、",
                u"　★[ BBS タイプの設定 ] ウィンドウで BBS タイプの設定を正しく行なってください。" });
    if (StopHere(ctx)) // the last point before the writer
        return false;
    QStringList pagePaths; // every page used, for the serial-file journal
    for (const InputPage &page : inputs)
        pagePaths << page.path;
    SerialJournal journal(ctx.journalPath, b.OutputFileName, pagePaths);
    return WriteOutputAndSerials(ctx, state, b, type, &journal, { base + SortedStep, base + BoardSteps });
}

// The output file's cut decides how the pages are cut (against which key) and whether cutting
// them ahead is worth it; its effects reach the state only in their turn, after the scan.
PageCut CutOutputFile(const SharedText &readBack, bool hasText, const BbsTypeRecord &type, const BbsRecord &b,
    bool &cutAhead, std::optional<QString> &reference)
{
    PageCut cut;
    cutAhead = true;
    if (!hasText)
        return cut;
    cut = CutPage(readBack, type, b.MakeSerial, ArticleSource::OutputFile, std::nullopt, PageCodecOf(b));
    cutAhead = cut.outcome == ExtractOutcome::Done && !cut.articles.isEmpty();
    reference = ReadBackReference(cut.articles);
    return cut;
}

// A bind killed between writing a file's temporary copy and renaming it onto the file leaves the
// copy beside it, a whole output or serial file that nothing else would remove (and, in the input
// directory, that would be read as a page). Only copies of this board's own files go: the writer's
// temporary names for its output file's name and for names of its serial-file rule.
void RemoveWriterLeftovers(BindContext &ctx, const BbsRecord &b)
{
    // A name picked on Windows holds "\" separators: they count as "/" does.
    const qsizetype separatorAt = LastSeparatorIndex(b.OutputFileName);
    if (separatorAt < 0)
        return;
    const QString dirPrefix = b.OutputFileName.left(separatorAt + 1);
    const QString outputName = b.OutputFileName.mid(separatorAt + 1);
    QStringList removed;
    QList<IoStatus> notRemoved;
    const QFileInfoList entries
        = QDir(dirPrefix).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (entry.isSymLink() || name.size() <= AtomicWriteNameRoom)
            continue;
        const QString finalName = name.chopped(AtomicWriteNameRoom);
        if (!IsAtomicWriteTemporaryName(name, finalName)
            || (finalName != outputName
                && !IsSerialFileName(dirPrefix + finalName, b.OutputFileName, b.SerialNameRule)))
            continue;
        if (const IoStatus status = RemoveFile(dirPrefix + name); !status)
            notRemoved << status;
        else
            removed << dirPrefix + name;
    }
    if (!removed.isEmpty()) {
        ctx.appendLine(u"　★書き出しの途中で止まった結合が残した一時ファイルを削除しました。"_s);
        for (const QString &path : std::as_const(removed))
            ctx.appendLine(u"　　　　ファイル名　　　："_s + path);
    }
    if (!notRemoved.isEmpty()) {
        ctx.appendLine(
            u"　★書き出しの途中で止まった結合が残した次の一時ファイルは、削除できませんでした。"_s);
        for (const IoStatus &status : std::as_const(notRemoved))
            ctx.appendLine(u"　　　　"_s + status.message);
    }
}

// The names of the board's saved pages; false when the board's bind ends here.
bool ListInputNames(BindContext &ctx, const BbsRecord &b, QStringList &names)
{
    if (!QFileInfo::exists(b.InputDirName))
        return Fail(
            ctx, { u"　★入力元ディレクトリが存在しません。[ BBS の設定 ] 画面で正しく設定してください。" });
    Result<QStringList> listed = ListLogFiles(b.InputDirName);
    if (!listed)
        return UnexpectedError(ctx, listed.status().message);
    // Files whose names cannot be decoded cannot be opened by name either: they are named.
    const QStringList undecodable = ListUndecodableLogFiles(b.InputDirName);
    if (!undecodable.isEmpty()) {
        ctx.appendLine(u"　★ファイル名を読み取れないため、読み込まなかったファイルがあります。"_s);
        for (const QString &name : undecodable)
            ctx.appendLine(u"　　　　ファイル名　　　："_s + b.InputDirName + u'/' + name);
    }
    if (listed->isEmpty())
        return Fail(ctx, { u"　★入力元ディレクトリ内に、ファイルが存在しませんでした。" });
    names = std::move(*listed);
    return true;
}

// A page left behind is read again by the next bind: its name is told in the board's block.
// A page saved again since it was read (in place, or renamed into place) holds articles that
// are in no file yet: it stays. What is at the path is compared just before it goes.
void RemoveUsedPages(BindContext &ctx, const QList<InputPage> &inputs)
{
    QStringList changed;
    QList<IoStatus> notRemoved;
    for (const InputPage &page : inputs) {
        if (!page.cutWhole) // the output file was never taken as a page
            continue;
        if (KindOfPath(page.path) == PathKind::RegularFile && IdentityOfFile(page.path) != page.identity) {
            changed << page.path;
            continue;
        }
        if (const IoStatus removed = RemoveFile(page.path); !removed)
            notRemoved << removed;
    }
    if (!changed.isEmpty()) {
        ctx.appendToClosedBlock(UsedPageChangedLine);
        for (const QString &path : std::as_const(changed))
            ctx.appendToClosedBlock(u"　　　　ファイル名　　　："_s + path);
    }
    if (!notRemoved.isEmpty()) {
        ctx.appendToClosedBlock(u"　★次の使用済み入力ファイルは、削除できませんでした。"_s);
        for (const IoStatus &status : std::as_const(notRemoved))
            ctx.appendToClosedBlock(u"　　　　"_s + status.message);
    }
}

// The board's memory, left to the process's end: held through a pointer that is never deleted,
// so that it stays reachable to the last and is never given back piece by piece.
void KeepUntilExit(BoardBindState &&state)
{
    static QMutex mutex;
    static auto *const kept = new std::vector<BoardBindState>();
    const QMutexLocker lock(&mutex);
    kept->push_back(std::move(state));
}

bool BindBoardSteps(
    BindContext &ctx, const Stores &stores, qsizetype boardPosition, int ordinal, bool keepUntilExit)
{
    const BbsRecord &b = stores.bbsList.at(boardPosition);
    const int base = BoardSteps * (ordinal - 1);
    const bool autoDelete = DeletesUsedPages(stores.settings);

    ctx.setProgress(base + StartedStep);
    ctx.appendLine(b.RegisteredName + u" :"_s);
    if (StopHere(ctx))
        return false;

    const std::optional<qsizetype> typeIndex = FindBbsType(stores.bbsTypeList, b.BbsType);
    if (!typeIndex)
        return Fail(ctx,
            { u"　★BBS のタイプが選択されていません。",
                u"　★「BBS の設定ウィンドウで、BBS のタイプを選択してください。" });
    const BbsTypeRecord &type = stores.bbsTypeList.at(*typeIndex);

    // The board's files are read and written in its encoding: one the program does not know
    // leaves every file of the board alone.
    if (!PageEncodingOf(b)) {
        ctx.appendLine(u"　★BBS の文字コード「%1」は扱えません。"_s.arg(b.PageEncoding));
        return Fail(ctx, { u"　★[ BBS の設定 ] 画面で、文字コードを選び直してください。" });
    }

    SharedText outputText;
    qint64 outputBytes = 0;
    if (!ReadOrCreateOutputFile(ctx, b, outputText, outputBytes) || StopHere(ctx))
        return false;
    RemoveWriterLeftovers(ctx, b);

    QStringList names;
    if (!ListInputNames(ctx, b, names))
        return false;

    CutSettings settings { type, b.MakeSerial, true, std::nullopt };
    const bool closingLineEnd = TakeOffClosingLineEnd(outputText);
    PageCut outputCut
        = CutOutputFile(outputText, outputBytes > 0, type, b, settings.cutAhead, settings.reference);
    outputText = SharedText(); // its articles keep what they need of it

    std::vector<InputPage> pages = PagesToScan(b, names);
    std::vector<qint64> sizes;
    const qint64 outputWeight = outputBytes > 0 ? OutputWeight(b, outputBytes) : 0;
    ByteProgress bar(ctx, base + StartedStep, base + CutStep, outputWeight + BytesToScan(pages, sizes));
    bar.add(outputWeight); // read and cut by now
    QList<InputPage> inputs;
    if (!ScanInputPages(ctx, b, pages, sizes, settings, bar, inputs) || StopHere(ctx))
        return false;

    BoardBindState state;
    if (!ApplyCuts(ctx, state, b, std::move(outputCut), outputBytes, closingLineEnd, inputs, settings))
        return false;
    const bool written = MergeAndWrite(ctx, state, b, type, inputs, base);
    if (written && autoDelete)
        RemoveUsedPages(ctx, inputs);
    if (keepUntilExit)
        KeepUntilExit(std::move(state));
    ctx.setProgress(base + BoardSteps);
    return written;
}

bool BindBoardGuarded(
    BindContext &ctx, const Stores &stores, qsizetype boardPosition, int ordinal, bool keepUntilExit)
{
    try {
        return BindBoardSteps(ctx, stores, boardPosition, ordinal, keepUntilExit);
    } catch (const std::exception &error) {
        return UnexpectedError(ctx, ExceptionDetail(error));
    }
}

} // namespace

bool BindBoard(BindContext &ctx, const Stores &stores, qsizetype boardPosition, int ordinal)
{
    return BindBoardGuarded(ctx, stores, boardPosition, ordinal, false);
}

BindCommandResult RunBindCommand(BindContext &ctx, const Stores &stores, const QString &programDir,
    QList<qsizetype> selectedPositions, ResultLogViewer *viewer, int lockWaitMs)
{
    BindCommandResult result;
    BindLock lock = TakeBindLock(programDir, lockWaitMs);
    if (lock.status != BindLockStatus::Held) {
        result.lock = lock.status;
        result.lockMessage = lock.message;
        return result;
    }

    std::sort(selectedPositions.begin(), selectedPositions.end());
    selectedPositions.erase(
        std::unique(selectedPositions.begin(), selectedPositions.end()), selectedPositions.end());
    const int maximum = BoardSteps * int(selectedPositions.size());
    ctx.ResultLog.clear();
    ctx.journalPath = programDir + u'/' + BindJournalFileName;
    if (ctx.progress) {
        ctx.progress->setRange(0, maximum);
        ctx.progress->setValue(0);
    }
    try {
        // A bind that died after writing serial files left a journal: undo that first.
        RecoverInterruptedBind(ctx, ctx.journalPath, stores.bbsList);
        int ordinal = 0;
        // Only the last board's memory may be left to the process's end: the boards before it
        // give theirs back, so that a bind never holds more than one board's at a time.
        const qsizetype lastPosition = selectedPositions.isEmpty() ? -1 : selectedPositions.last();
        for (const qsizetype position : std::as_const(selectedPositions)) {
            if (position < 1 || position > stores.bbsList.count())
                continue;
            if (ctx.stopped) { // each board left unbound is named, so the log shows which they are
                ctx.appendLine(stores.bbsList.at(position).RegisteredName + u" :"_s);
                CloseStoppedBoard(ctx);
                continue;
            }
            const bool keep = ctx.exitsAfterBind && position == lastPosition;
            if (!BindBoardGuarded(ctx, stores, position, ++ordinal, keep))
                ++result.failedBoards;
        }
    } catch (const std::exception &error) {
        result.commandError = true;
        ctx.ResultLog += QLatin1String("\r\n");
        ctx.appendLine(UnexpectedErrorLine);
        ctx.appendLine(DetailLabel + ExceptionDetail(error));
        ctx.appendLine(u"　★処理を強制的に中断しました。"_s);
        ctx.appendLine(QString());
    }
    result.cancelled = ctx.stopped;
    ctx.setProgress(maximum);
    result.body = ctx.ResultLog;
    result.log = FinishBind(ctx, stores.settings, programDir, nullptr);
    // Shown once the entry is stored and the lock is free: a log window left open holds up no
    // other bind (a scheduled one, say), and a crash meanwhile loses no entry.
    lock.lock.reset();
    if (viewer && ShowsBindLog(stores.settings))
        viewer->showResultLog(result.body);
    return result;
}
