#include "cliguesstype.h"

#include "cliargs.h"

#include <bind/htmlhelpers.h>
#include <guess/boardpages.h>
#include <guess/typedetect.h>
#include <guess/typeguess.h>
#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/numbers.h>
#include <model/programfiles.h>
#include <model/readfile.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

int Usage(QIODevice &err, const QString &problem)
{
    WriteUtf8(err,
        u"varnoke-cli guess-type: %1\n"
        "usage: varnoke-cli guess-type PAGES_DIR [--title TITLE] [--encoding NAME] [--home PROGRAM_DIR]\n"
        "       varnoke-cli guess-type --board NAME [--home PROGRAM_DIR]\n"_s.arg(problem));
    return 2;
}

int Failure(QIODevice &err, const QString &message)
{
    WriteUtf8(err, u"varnoke-cli guess-type: %1\n"_s.arg(message));
    return 1;
}

// The registered boards and types: the program directory's bbs.lst and type.lst, the built-in
// types where there is no type.lst yet. Nothing is created. 0, or the exit status.
int ReadRegistered(const CliArgs &args, Stores &stores, QIODevice &err)
{
    const QDir dir(args.home ? *args.home : DecideProgramDirectory());
    const Result<QString> boards = ReadListFile(dir.filePath(BbsListFileName));
    if (!boards)
        return Failure(err, boards.status().message);
    ReadBbsListText(*boards, stores.bbsList);
    const QByteArray builtInTypes = DefaultTypeListFileBytes();
    const Result<QString> types = ReadListFile(dir.filePath(TypeListFileName), &builtInTypes);
    if (!types)
        return Failure(err, types.status().message);
    ReadTypeListText(*types, stores.bbsTypeList);
    ApplyDefaults(stores);
    return 0;
}

QString FitLine(const QString &name, const TypeFit &fit)
{
    return u"  %1: %2 of %3 pages cut whole, %4 articles, %5 dated, %6 pages newest first%7\n"_s.arg(name,
        GroupedCount(fit.pagesCutWhole), GroupedCount(fit.pages), GroupedCount(fit.articles),
        GroupedCount(fit.datedArticles), GroupedCount(fit.pagesNewestFirst),
        fit.fits() ? u" (fits)"_s : QString());
}

// The post dates the pages hold against the articles the type cuts, then what a bind of the pages
// with the type would keep: the distinct articles, the newest and the oldest of them.
QString ArticlesLines(const QStringList &pages, const BbsTypeRecord &type, qsizetype posts)
{
    const QList<PageCutCheck> cuts = CutPagesWithType(pages, type);
    const ArticlesAsBound bound = BindOrderOfCuts(cuts);
    if (!bound.newest)
        return QString();
    const qsizetype articles = FitOfCuts(cuts).articles;
    QString against = u"  post dates on the pages: %1, articles cut: %2"_s.arg(
        GroupedCount(posts), GroupedCount(articles));
    if (articles < posts)
        against += u" (%1 fewer: posts merged or dropped)"_s.arg(GroupedCount(posts - articles));
    else if (articles > posts)
        against += u" (%1 more: posts split, or other parts taken for posts)"_s.arg(
            GroupedCount(articles - posts));
    const auto shown = [](const ArticleRecord &a) -> QString {
        return ShownDateKey(a.DateKey) + u"  "_s + ArticleFirstLine(a.Text.view());
    };
    return against
        + u"\n  distinct articles: %1\n  newest article: %2\n  oldest article: %3\n"_s.arg(
            GroupedCount(bound.distinct), shown(*bound.newest), shown(*bound.oldest));
}

// The name of the guessed type: the title asked for, the pages' own when they share one, else
// the directory's name.
QString GuessedTypeName(const BoardPages &board, const std::optional<QString> &title, const QString &dir)
{
    if (title && !title->isEmpty())
        return *title;
    QString shared;
    // The first page sets shared and each later page must match it. The titles "News", "News",
    // "Talk" end in the directory's name, as does a single page without a title. ReportTypes calls
    // this only when there are pages, so shared is not empty after the loop.
    for (const BoardPage &page : board.pages) {
        const QString pageTitle = ReadPageTitle(page.text).value_or(QString());
        // cleanPath removes a trailing slash, with which fileName() would be empty: "pages/" gives
        // "pages".
        if (pageTitle.isEmpty() || (!shared.isEmpty() && pageTitle != shared))
            return QFileInfo(QDir::cleanPath(dir)).fileName();
        shared = pageTitle;
    }
    return shared;
}

QString GuessFailure(const BbsTypeGuess &guess)
{
    QString reason;
    switch (guess.shortfall) {
    case GuessShortfall::NoDates:
        reason = u"no post date that the date reader reads was found"_s;
        break;
    case GuessShortfall::TooFewPosts:
        reason = u"too few posts to tell the markup that parts posts from one post's own"_s;
        break;
    case GuessShortfall::NoPostDates:
    case GuessShortfall::NoDivision:
        reason = u"no markup stands once between every two post dates"_s;
        break;
    default:
        reason = u"every type worked out merges, splits or drops a post"_s;
        break;
    }
    QString text
        = u"no type could be worked out: %1\n(found %2 readable dates, %3 of them in the same place in every post)\n"_s
              .arg(reason, QString::number(guess.dates), QString::number(guess.postDates));
    if (guess.pages <= FewPagesToTell)
        text += u"%1 page(s) are too few to tell; save one more page of the board and try again\n"_s.arg(
            guess.pages);
    return text;
}

struct GuessOptions
{
    std::optional<QString> board; // --board NAME: the registered board's pages, as its bind reads them
    std::optional<QString> title;
    // The pages' encoding, named as in bbs.lst and the settings dialog: the board's pages are
    // read as its bind reads them.
    TextEncoding encoding = TextEncoding::Cp932;
    bool encodingGiven = false;
    QStringList rest; // the options all commands share, and the directory
};

// 0, or the usage error's status.
int ReadGuessOptions(const QStringList &args, GuessOptions &options, QIODevice &err)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--") {
            options.rest << args.mid(i);
            break;
        }
        if (arg == u"--board") {
            if (i + 1 >= args.size())
                return Usage(err, u"--board needs a board's registered name"_s);
            options.board = args[++i];
        } else if (arg.startsWith(u"--board=")) {
            options.board = arg.sliced(8);
        } else if (arg == u"--title") {
            if (i + 1 >= args.size())
                return Usage(err, u"--title needs a title"_s);
            options.title = args[++i];
        } else if (arg.startsWith(u"--title=")) {
            options.title = arg.sliced(8);
        } else if (arg == u"--encoding" || arg.startsWith(u"--encoding=")) {
            QString name;
            if (arg == u"--encoding") {
                if (i + 1 >= args.size())
                    return Usage(err, u"--encoding needs a name (Shift_JIS, EUC-JP or UTF-8)"_s);
                name = args[++i];
            } else {
                name = arg.sliced(11);
            }
            const std::optional<TextEncoding> named = EncodingOfName(name);
            if (!named)
                return Usage(err, u"unknown encoding \"%1\" (Shift_JIS, EUC-JP or UTF-8)"_s.arg(name));
            options.encoding = *named;
            options.encodingGiven = true;
        } else {
            options.rest << arg;
        }
    }
    return 0;
}

// The registered types' fits, and the best or a worked-out type; the exit status.
int ReportTypes(const BoardPages &board, const BbsTypeList &types, const GuessOptions &options,
    const QString &dir, QIODevice &out)
{
    const QString titled = options.title ? u" titled \"%1\""_s.arg(*options.title) : QString();
    if (board.pages.isEmpty()) {
        WriteUtf8(out, u"no page%1 in %2\n"_s.arg(titled, dir));
        return 1;
    }
    const QStringList pages = PageTexts(board);
    const BbsTypeDetection detection = DetectBbsType(pages, types);
    QString text = u"%1 page(s)%2 in %3\n"_s.arg(GroupedCount(pages.size()), titled, dir);
    for (qsizetype position = 1; position <= types.count(); ++position)
        text += FitLine(types.at(position).TypeName, detection.fits.at(position - 1));
    if (detection.best) {
        const BbsTypeRecord &best = types.at(*detection.best);
        text += u"best fit: %1\n"_s.arg(best.TypeName) + ArticlesLines(pages, best, CountPostDates(pages));
        WriteUtf8(out, text);
        return 0;
    }
    text += u"no registered type fits these pages\n"_s;
    BbsTypeGuess guess = GuessBbsType(pages);
    if (!guess.type) {
        WriteUtf8(out, text + GuessFailure(guess));
        return 1;
    }
    guess.type->TypeName = GuessedTypeName(board, options.title, dir);
    text += u"worked out a type that cuts %1 pages whole into %2 articles, every date read\n"_s.arg(
                GroupedCount(guess.fit.pages), GroupedCount(guess.fit.articles))
        + ArticlesLines(pages, *guess.type, guess.fit.articles) + u"type.lst section:\n"_s;
    BbsTypeList section;
    section.append(*guess.type);
    WriteUtf8(out, text + Cp932::Decode(TypeListFileBytes(section)));
    return 0;
}

// The pages --board names: the first board of that name, read as its bind reads them.
int ReadRegisteredBoard(
    const BbsList &boards, GuessOptions &options, QString &dir, Result<BoardPages> &listed, QIODevice &err)
{
    const auto found = std::find_if(
        boards.begin(), boards.end(), [&](const BbsRecord &b) { return b.RegisteredName == *options.board; });
    if (found == boards.end())
        return Usage(err, u"no board is registered as \"%1\""_s.arg(*options.board));
    const BbsRecord &board = *found;
    const std::optional<TextEncoding> encoding = PageEncodingOf(board);
    if (!encoding)
        return Failure(err,
            u"board \"%1\": unknown page encoding \"%2\" in bbs.lst"_s.arg(
                board.RegisteredName, board.PageEncoding));
    if (!QFileInfo(board.InputDirName).isDir())
        return Failure(err,
            u"board \"%1\": its folder \"%2\" is not a directory"_s.arg(
                board.RegisteredName, board.InputDirName));
    dir = board.InputDirName;
    options.title = board.BbsTitle;
    options.encoding = *encoding;
    listed = ReadBoardPages(dir, options.title, board.OutputFileName, *encoding);
    return 0;
}

// The output files of every registered board: a bind's own output file in its pages' folder is
// no saved page.
QStringList OutputFiles(const BbsList &boards)
{
    QStringList files;
    for (qsizetype p = 1; p <= boards.count(); ++p)
        files << boards.at(p).OutputFileName;
    return files;
}

} // namespace

int RunCliGuessType(const QStringList &args, QIODevice &out, QIODevice &err)
{
    GuessOptions options;
    if (const int status = ReadGuessOptions(args, options, err))
        return status;
    const CliArgs parsed = ParseCliArgs(options.rest);
    if (!parsed.problem.isEmpty())
        return Usage(err, parsed.problem);
    if (parsed.all)
        return Usage(err, u"unknown option \"--all\""_s);
    if (options.board) {
        if (!parsed.names.isEmpty())
            return Usage(err, u"give a directory or --board, not both"_s);
        if (options.title || options.encodingGiven)
            return Usage(err, u"--board reads the board's own title and encoding"_s);
    } else {
        if (parsed.names.size() != 1)
            return Usage(err, parsed.names.isEmpty() ? u"no directory given"_s : u"give one directory"_s);
        if (!QFileInfo(parsed.names.first()).isDir())
            return Usage(err, u"not a directory: \"%1\""_s.arg(parsed.names.first()));
    }

    Stores stores;
    if (const int status = ReadRegistered(parsed, stores, err))
        return status;
    QString dir;
    Result<BoardPages> listed = BoardPages();
    if (options.board) {
        if (const int status = ReadRegisteredBoard(stores.bbsList, options, dir, listed, err))
            return status;
    } else {
        dir = parsed.names.first();
        listed = ReadBoardPages(dir, options.title, OutputFiles(stores.bbsList), options.encoding);
    }
    if (!listed)
        return Failure(err, listed.status().message);
    for (const QString &path : listed->unreadable)
        WriteUtf8(err, u"varnoke-cli guess-type: cannot read \"%1\"\n"_s.arg(path));
    return ReportTypes(*listed, stores.bbsTypeList, options, dir, out);
}
