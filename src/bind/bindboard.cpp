#include "bindboard.h"

#include "articles.h"
#include "bindjournal.h"
#include "dirlisting.h"
#include "dedupsort.h"
#include "postdate.h"
#include "texthelpers.h"
#include "writer.h"

#include <model/cp932.h>
#include <model/numbers.h>
#include <model/pathcheck.h>
#include <model/readfile.h>
#include <model/savefile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

const QString NotUpdated = QStringLiteral("　★出力ファイルは更新されませんでした。");

// Each selected board moves the progress bar by BoardSteps; within a board's share the bar stands
// at StartedStep once its name is in the log, at PagesReadStep once the output file and the pages
// are read, moves through CuttingSteps while they are cut (in proportion to their bytes), and
// stands at BoardSteps when the board is done.
constexpr int BoardSteps = 100;
constexpr int StartedStep = 1;
constexpr int PagesReadStep = 5;
constexpr int CuttingSteps = 90;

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

bool UnexpectedError(BindContext &ctx)
{
    return Fail(ctx, {u"　★結合操作中に予期せぬエラーが発生しました。"});
}

void ReadFailureLines(BindContext &ctx)
{
    ctx.appendLine(QStringLiteral("　★HTML ログファイルの読み込みに失敗しました。"));
    ctx.appendLine(QStringLiteral("　　　　失敗ファイル名　：") + ctx.CurrentReadPath);
}

// The same file on disk, however the two paths are spelt ("dir//log.htm", "./log.htm", links).
bool SameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    const QString ca = fa.canonicalFilePath();
    const QString cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

bool NotARegularOutputFile(BindContext &ctx, const QString &path)
{
    ctx.appendLine(QStringLiteral("　★出力ファイルを読み書きできません（%1）。").arg(NotRegularReason(path)));
    ctx.appendLine(QStringLiteral("　　　　出力ファイル名　：") + path);
    return Fail(ctx, {});
}

// The directory the output file goes into. A file directly in "/" has the root as its parent,
// where ParentDirectory, which cuts at the last separator, gives the empty text.
QString OutputDirectory(const QString &outputFileName)
{
    const QString dir = ParentDirectory(outputFileName);
    return dir.isEmpty() && outputFileName.startsWith(u'/') ? QStringLiteral("/") : dir;
}

// Every file ends with the CR LF the writer puts after the footer. Read back, it belongs to the
// footer, not to an article: in an output file without a footer (its pages lacked the division
// below the last article) the last article would otherwise take it, and grow by a CR LF at
// every bind.
QString WithoutClosingLineEnd(const QString &outputText)
{
    return outputText.endsWith(QLatin1String("\r\n")) ? outputText.chopped(2) : outputText;
}

bool MakesNoSerials(const BbsRecord &board)
{
    return ParseLeadingNumber(board.MakeSerial) == 0;
}

// Where the bar stands once done of total bytes are cut.
int CuttingProgress(int base, qint64 done, qint64 total)
{
    return base + PagesReadStep + int(total > 0 ? CuttingSteps * done / total : 0);
}

struct InputPage
{
    QString text;
    QString path; // collected only when used files are to be deleted
    bool cutWhole = true;
};

bool BindBoardSteps(BindContext &ctx, const Stores &stores, qsizetype boardPosition, int ordinal)
{
    const BbsRecord &b = stores.bbsList.at(boardPosition);
    const int base = BoardSteps * (ordinal - 1);
    const bool autoDelete = stores.settings.AutoDelete == 1;

    ctx.setProgress(base + StartedStep);
    ctx.appendLine(b.RegisteredName + QStringLiteral(" :"));

    const std::optional<qsizetype> typeIndex = FindBbsType(stores.bbsTypeList, b.BbsType);
    if (!typeIndex)
        return Fail(ctx, {u"　★BBS のタイプが選択されていません。",
                          u"　★「BBS の設定ウィンドウで、BBS のタイプを選択してください。"});
    const BbsTypeRecord &type = stores.bbsTypeList.at(*typeIndex);

    BoardBindState state;
    QString outputText;
    QList<InputPage> inputs;
    QStringList pagePaths; // every page used, for the serial-file journal

    // The output file: read it back, or create it (and its directory, one level) empty. Anything
    // but a regular file there is neither read (a FIFO would block) nor replaced.
    const PathKind outputKind = KindOfPath(b.OutputFileName);
    if (outputKind != PathKind::RegularFile && outputKind != PathKind::Absent)
        return NotARegularOutputFile(ctx, b.OutputFileName);
    if (outputKind == PathKind::RegularFile) {
        ctx.CurrentReadPath = b.OutputFileName;
        const FileText read = ReadFileText(b.OutputFileName);
        if (read.status.code == IoStatus::Code::CannotOpen)
            return UnexpectedError(ctx);
        if (read.status.code == IoStatus::Code::ShortRead)
            ReadFailureLines(ctx);
        else
            outputText = read.text;
        if (!outputText.isEmpty()) {
            const std::optional<QString> title = ReadPageTitle(outputText);
            if (!title)
                return UnexpectedError(ctx);
            if (*title != b.BbsTitle)
                return Fail(ctx, {u"　★出力ファイルのタイトルが、設定された BBS タイトルと異なります。",
                                  u"　★[ BBS の設定 ] 画面で出力ファイル名を正しく設定し直すか、",
                                  u"　★新規に出力ファイル名を指定してください。"});
        }
    } else {
        const QString dir = OutputDirectory(b.OutputFileName);
        if (!QFileInfo::exists(dir)) {
            if (dir.isEmpty() || !QDir().mkdir(dir))
                return UnexpectedError(ctx);
            ctx.appendLine(QStringLiteral("　★出力ファイル用に、ディレクトリを新規に作成しました。"));
            ctx.appendLine(QStringLiteral("　      ディレクトリ名  ：") + dir);
        }
        if (!WriteFileAtomically(b.OutputFileName, QByteArray()))
            return UnexpectedError(ctx);
        ctx.appendLine(QStringLiteral("　★出力ファイルを新規に作成しました。"));
    }

    // The input directory: every listed file whose page title is the board's.
    if (!QFileInfo::exists(b.InputDirName))
        return Fail(ctx, {u"　★入力元ディレクトリが存在しません。[ BBS の設定 ] 画面で正しく設定してください。"});
    const std::optional<QStringList> names = ListLogFiles(b.InputDirName);
    if (!names)
        return UnexpectedError(ctx);
    // Files whose names cannot be decoded cannot be opened by name either: they are named.
    const QStringList undecodable = ListUndecodableLogFiles(b.InputDirName);
    if (!undecodable.isEmpty()) {
        ctx.appendLine(QStringLiteral("　★ファイル名を読み取れないため、読み込まなかったファイルがあります。"));
        for (const QString &name : undecodable)
            ctx.appendLine(QStringLiteral("　　　　ファイル名　　　：") + b.InputDirName + u'/' + name);
    }
    if (names->isEmpty())
        return Fail(ctx, {u"　★入力元ディレクトリ内に、ファイルが存在しませんでした。"});
    for (qsizetype k = names->size() - 1; k >= 0; --k) {
        const QString path = b.InputDirName + u'/' + names->at(k);
        if (SameFile(path, b.OutputFileName) || QFileInfo(path).size() == 0)
            continue;
        ctx.CurrentReadPath = path;
        const FileText read = ReadFileText(path);
        if (read.status.code == IoStatus::Code::CannotOpen)
            return UnexpectedError(ctx);
        if (read.status.code == IoStatus::Code::ShortRead) {
            // A page that could not be read whole is neither used nor deleted.
            ReadFailureLines(ctx);
            continue;
        }
        const std::optional<QString> title = ReadPageTitle(read.text);
        if (!title)
            return UnexpectedError(ctx);
        if (*title == b.BbsTitle) {
            inputs.append({read.text, autoDelete ? path : QString(), true});
            pagePaths << path;
        }
    }
    if (inputs.isEmpty())
        return Fail(ctx, {u"　★入力元ディレクトリ内に、指定されたタイトルの", u"　★HTML ログファイルが見つかりませんでした。"});
    ctx.setProgress(base + PagesReadStep);

    // Cut the output file, then every page.
    qint64 outWeight = Cp932::byteLength(outputText);
    if (outWeight > ReadBackWeightCap && MakesNoSerials(b))
        outWeight = ReadBackWeightCap;
    qint64 total = outWeight;
    QList<qint64> inputWeights;
    for (const InputPage &page : std::as_const(inputs)) {
        inputWeights.append(Cp932::byteLength(page.text));
        total += inputWeights.last();
    }
    qint64 done = outWeight;
    if (!outputText.isEmpty()) {
        const QString readBack = WithoutClosingLineEnd(outputText);
        const ExtractOutcome outcome
            = ExtractArticles(ctx, state, readBack, type, b.MakeSerial, ArticleSource::OutputFile, outWeight,
                              base + PagesReadStep, CuttingProgress(base, outWeight, total));
        // A footer read back keeps the line end, which the writer takes off again.
        if (readBack.size() != outputText.size() && !state.PageFooter.isEmpty())
            state.PageFooter += QLatin1String("\r\n");
        // The articles behind the point where cutting stopped would not reach the new file.
        if (outcome != ExtractOutcome::Done)
            return Fail(ctx, {}); // the cutter has written its own lines
    }
    if (state.OutputArticles.isEmpty() && QFileInfo(b.OutputFileName).size() != 0)
        return Fail(ctx, {u"　★出力ファイルからの記事の読み込みに失敗しました。",
                          u"　★[ BBS の設定 ] 画面で BBS のタイプを正しく選択してください。",
                          u"　★あるいは [ BBS タイプの設定 ] 画面での設定を、再確認してください。"});
    for (qsizetype k = 0; k < inputs.size(); ++k) {
        const int start = CuttingProgress(base, done, total);
        done += inputWeights[k];
        const int end = CuttingProgress(base, done, total);
        const ExtractOutcome outcome =
            ExtractArticles(ctx, state, inputs[k].text, type, b.MakeSerial, ArticleSource::InputPage,
                            inputWeights[k], start, end);
        // Its uncut rest would be lost with the file.
        inputs[k].cutWhole = outcome == ExtractOutcome::Done;
    }
    if (state.NewArticles.isEmpty())
        return Fail(ctx, {u"　★新規の記事が一件も見つかりませんでした。"});
    // A cut that fails part-way sets no page header. When every page failed so and there was no
    // output file to give one, the new output file would carry no title, and every later bind
    // would refuse it as another board's: nothing is written, the cutter's lines say why.
    const bool anyCutWhole = std::any_of(inputs.cbegin(), inputs.cend(), [](const InputPage &p) { return p.cutWhole; });
    if (outputText.isEmpty() && state.PageHeader.isEmpty() && !anyCutWhole)
        return Fail(ctx, {});

    // Merge, drop duplicates, newest first.
    state.MergedArticles = state.OutputArticles + state.NewArticles;
    const QString emptyKey = QString::fromLatin1(EmptyDateKey);
    for (const ArticleRecord &r : std::as_const(state.MergedArticles)) {
        if (r.DateKey == emptyKey)
            return Fail(ctx, {u"　★投稿日時の読み取りに失敗しました。",
                              u"　★「BBS の設定」ウィンドウで BBS タイプを正しく選択するか、",
                              u"　★「BBS タイプの設定」ウィンドウで、投稿日時の識別に関する設定を",
                              u"　★再確認してください。"});
    }
    RemoveDuplicateArticles(state.MergedArticles);
    SortArticlesNewestFirst(state.MergedArticles);
    const qsizetype cleared = std::count_if(state.MergedArticles.cbegin(), state.MergedArticles.cend(),
                                            [](const ArticleRecord &r) { return r.Text.isEmpty(); });
    state.MergedArticles.resize(state.MergedArticles.size() - cleared);
    if (state.MergedArticles.isEmpty())
        return Fail(ctx, {u"　★HTML ログファイルを正常に読み込めませんでした。",
                          u"　★[ BBS の設定 ] ウィンドウで BBS のタイプを正しく選択するか、",
                          u"　★[ BBS タイプの設定 ] ウィンドウで BBS タイプの設定を正しく行なってください。"});

    SerialJournal journal(ctx.JournalPath, b.OutputFileName, pagePaths);
    const bool written = WriteOutputAndSerials(ctx, state, b, type, &journal);
    if (written) {
        for (const InputPage &page : std::as_const(inputs)) {
            if (!page.path.isEmpty() && page.cutWhole) // the output file was never taken as a page
                QFile::remove(page.path);
        }
    }
    ctx.setProgress(base + BoardSteps);
    return written;
}

} // namespace

bool BindBoard(BindContext &ctx, const Stores &stores, qsizetype boardPosition, int ordinal)
{
    try {
        return BindBoardSteps(ctx, stores, boardPosition, ordinal);
    } catch (const std::exception &) {
        return UnexpectedError(ctx);
    }
}

BindCommandResult RunBindCommand(BindContext &ctx, const Stores &stores, const QString &programDir,
                                 QList<qsizetype> selectedPositions, ResultLogViewer *viewer, int lockWaitMs)
{
    BindCommandResult result;
    const BindLock lock = TakeBindLock(programDir, lockWaitMs);
    if (lock.status != BindLockStatus::Held) {
        result.lock = lock.status;
        result.lockMessage = lock.message;
        return result;
    }

    std::sort(selectedPositions.begin(), selectedPositions.end());
    selectedPositions.erase(std::unique(selectedPositions.begin(), selectedPositions.end()),
                            selectedPositions.end());
    const int maximum = BoardSteps * int(selectedPositions.size());
    ctx.ResultLog.clear();
    // A bind that died after writing serial files left a journal: undo that first.
    ctx.JournalPath = programDir + u'/' + QLatin1String(BindJournalFileName);
    RecoverInterruptedBind(ctx, ctx.JournalPath);
    if (ctx.progress) {
        ctx.progress->setRange(0, maximum);
        ctx.progress->setValue(0);
    }
    try {
        int ordinal = 0;
        for (const qsizetype position : std::as_const(selectedPositions)) {
            if (position < 1 || position > stores.bbsList.count())
                continue;
            if (!BindBoard(ctx, stores, position, ++ordinal))
                ++result.failedBoards;
        }
    } catch (const std::exception &) {
        result.commandError = true;
        ctx.ResultLog += QLatin1String("\r\n");
        ctx.appendLine(QStringLiteral("　★結合操作中に予期せぬエラーが発生しました。"));
        ctx.appendLine(QStringLiteral("　★処理を強制的に中断しました。"));
        ctx.appendLine(QString());
    }
    ctx.setProgress(maximum);
    result.body = ctx.ResultLog;
    result.log = FinishBind(ctx, stores.settings, programDir, viewer);
    return result;
}
