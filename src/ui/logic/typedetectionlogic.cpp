#include "typedetectionlogic.h"

#include "textchecks.h"
#include "titlescan.h"

#include <bind/dirlisting.h>
#include <bind/htmlhelpers.h>
#include <bind/postdate.h>
#include <guess/boardpages.h>
#include <model/numbers.h>
#include <model/pathhelpers.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;

QString Number(qsizetype n) { return GroupedCount(n); }

// What the guess found, for the message that says none could be worked out.
QString FoundLines(const BbsTypeGuess &guess)
{
    if (guess.dates == 0)
        return u"%1 ページのどこにも、読み取れる投稿日時が見つかりませんでした。"_s.arg(Number(guess.pages));
    QString found
        = u"%1 ページに、読み取れる投稿日時が %2 件あり、そのうち %3 件が記事ごとに同じ形で書かれています。"_s
              .arg(Number(guess.pages), Number(guess.dates), Number(guess.postDates));
    switch (guess.shortfall) {
    case GuessShortfall::TooFewPosts:
        return found + CrLf
            + u"ですが、投稿が少なく、投稿と投稿の間に共通する区切りを見分けられませんでした。"_s;
    case GuessShortfall::NoDivision:
    case GuessShortfall::NoPostDates:
        return found + CrLf + u"ですが、記事と記事の間ごとに一つずつあるタグが見つかりませんでした。"_s;
    default:
        return found + CrLf
            + u"ですが、割り出した設定では、どれも投稿をまとめたり分けたりしてしまい、記事を一件ずつ切り出せませんでした。"_s;
    }
}

// With one or two pages the guess holds back rather than propose what a later page breaks.
QString FewPagesLines(const BbsTypeGuess &guess)
{
    if (guess.pages == 0 || guess.pages > FewPagesToTell)
        return QString();
    return CrLf + CrLf
        + u"保存されているページが %1 ページだけでは、判定するには少なすぎます。"_s.arg(Number(guess.pages))
        + CrLf
        + u"この BBS のページをもう一つ保存してから、もう一度［ページから判定］を押すと、割り出せることがあります。"_s;
}

} // namespace

QString PostsAgainstArticles(qsizetype posts, qsizetype articles)
{
    const QString line = u"ページにある投稿日時は %1 件、切り出した記事は %2 件です。"_s.arg(
        Number(posts), Number(articles));
    if (articles < posts)
        return line
            + u"記事が %1 件少なく、投稿がまとめられたか抜けています。"_s.arg(Number(posts - articles));
    if (articles > posts)
        return line
            + u"記事が %1 件多く、投稿が分かれたか、投稿でない部分が記事になっています。"_s.arg(
                Number(articles - posts));
    return line;
}

BoardPagesSource PagesSourceOf(const BbsRecord &board)
{
    return { board.InputDirName, board.BbsTitle, board.OutputFileName,
        PageEncodingOf(board).value_or(TextEncoding::Cp932) };
}

BoardTypeCheck DetectBoardType(const BoardPagesSource &source, const BbsTypeList &types, WorkWatch *watch)
{
    BoardTypeCheck check;
    // Pages that cannot be listed are no pages: the line under the type box says none were found.
    const Result<BoardPages> board
        = ReadBoardPages(source.inputDir, source.title, source.outputFile, source.encoding, watch);
    if (board && board->stopped) {
        check.stopped = true;
        return check;
    }
    check.listed = board.hasValue();
    check.pages = PageTexts(board.valueOr(BoardPages()));
    if (check.listed && check.pages.isEmpty()) {
        check.otherEncoding = EncodingThatFindsTitle(source, watch);
        check.stopped = StopRequested(watch);
        return check;
    }
    check.detection = DetectBbsType(check.pages, types, watch);
    if ((check.stopped = check.detection.stopped))
        return check;
    if (check.detection.best) {
        // Cut once more rather than kept from the judging: the cuts of every type at once would
        // hold the pages several times over.
        Begin(watch, WorkWatch::Phase::Counting, check.pages.size());
        const QList<PageCutCheck> cuts
            = CutPagesWithType(check.pages, types.at(*check.detection.best), watch);
        if ((check.stopped = StopRequested(watch)))
            return check;
        check.distinctArticles = BindOrderOfCuts(cuts).distinct;
    }
    return check;
}

std::optional<TextEncoding> EncodingThatFindsTitle(const BoardPagesSource &source, WorkWatch *watch)
{
    const Result<QStringList> names = ListLogFiles(source.inputDir);
    if (!names)
        return std::nullopt;
    Begin(watch, WorkWatch::Phase::Reading, names->size());
    for (const QString &name : *names) {
        if (StopRequested(watch))
            return std::nullopt;
        Step(watch);
        const QString path = JoinPath(source.inputDir, name);
        if (PassedOverAsPage(path, { source.outputFile }))
            continue;
        // The title alone tells: the page is read only as far as it.
        const Result<PageStart> start = ReadPageStart(path);
        if (!start)
            continue;
        for (const TextEncoding e : { TextEncoding::Cp932, TextEncoding::EucJp, TextEncoding::Utf8 }) {
            if (e == source.encoding)
                continue;
            const std::optional<QString> title
                = ReadPageTitle(LinesThroughTitle(*start, u"\r\n", CodecFor(e)));
            if (title && SameBbsTitle(*title, source.title))
                return e;
        }
    }
    return std::nullopt;
}

QString NoBoardPagesText(const std::optional<TextEncoding> &otherEncoding)
{
    QString text = QString::fromUtf8(NoBoardPagesLine);
    if (otherEncoding)
        text += u"「文字コード」を「%1」にすると見つかります。"_s.arg(EncodingName(*otherEncoding));
    return text;
}

QString DetectionLine(const BoardTypeCheck &check, const BbsTypeList &types)
{
    if (check.pages.isEmpty())
        return NoBoardPagesText(check.otherEncoding);
    if (!check.detection.best)
        return QString::fromUtf8(NoTypeFitsLine);
    const qsizetype best = *check.detection.best;
    const TypeFit &fit = check.detection.fits.at(best - 1);
    return u"この BBS のページは「%1」で %2 ページ、重複を除いて %3 件の記事に切り出せます。"_s.arg(
        types.at(best).TypeName, Number(fit.pages), Number(check.distinctArticles));
}

QString GuessOfferQuestion(const BbsTypeGuess &guess, const QStringList &pages)
{
    const qsizetype distinct
        = guess.type ? BindOrderOfCuts(CutPagesWithType(pages, *guess.type)).distinct : 0;
    return u"登録されている BBS タイプでは、この BBS のページを切り出せません。"_s + CrLf + CrLf
        + u"ページから新しい BBS タイプを割り出しました。%1 ページ、重複を除いて %2 件の記事に切り出せます。"_s
              .arg(Number(guess.fit.pages), Number(distinct))
        + CrLf + u"BBS タイプの設定画面で、内容を確かめて登録しますか？"_s;
}

QString GuessFailureMessage(const BbsTypeGuess &guess)
{
    return u"登録されている BBS タイプでは、この BBS のページを切り出せません。"_s + CrLf
        + u"ページから BBS タイプを割り出すこともできませんでした。"_s + CrLf + CrLf + FoundLines(guess)
        + FewPagesLines(guess);
}

QString ProposeGuessedTypeName(const QString &title, const BbsTypeList &types)
{
    QString base = title.trimmed();
    // trimmed() only clears the ends; this drops control characters inside the title too, such as
    // a tab or a line break.
    base.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    // The name is a section line of type.lst: it must come back as written.
    if (base.isEmpty() || RefuseUnstorable(base, QString()))
        base = u"新しい BBS タイプ"_s;
    const auto taken = [&](const QString &name) {
        return std::any_of(
            types.begin(), types.end(), [&](const BbsTypeRecord &t) { return t.TypeName == name; });
    };
    QString name = base;
    // Numbering starts at 2 and takes the first free number: with "tcup" and "tcup (2)"
    // registered, the title "tcup" gives "tcup (3)".
    for (int n = 2; taken(name); ++n)
        name = u"%1 (%2)"_s.arg(base).arg(n);
    return name;
}

std::optional<QString> CheckWithPagesReport(
    const BoardPagesSource &source, const BbsTypeRecord &type, WorkWatch *watch)
{
    const Result<BoardPages> board
        = ReadBoardPages(source.inputDir, source.title, source.outputFile, source.encoding, watch);
    if (board && board->stopped)
        return std::nullopt;
    if (!board)
        return QString::fromUtf8(NoBoardPagesLine) + CrLf + board.status().message;
    if (board->pages.isEmpty()) {
        const std::optional<TextEncoding> other = EncodingThatFindsTitle(source, watch);
        if (StopRequested(watch))
            return std::nullopt;
        return NoBoardPagesText(other);
    }
    Begin(watch, WorkWatch::Phase::Judging, board->pages.size());
    const QList<PageCutCheck> cuts = CutPagesWithType(PageTexts(*board), type, watch);
    if (StopRequested(watch))
        return std::nullopt;
    const TypeFit fit = FitOfCuts(cuts);
    if (fit.articles == 0)
        return u"%1 ページから、記事を一件も切り出せませんでした。"_s.arg(Number(fit.pages));

    // Counting the posts works the guess out again, which takes a while on a large board: the
    // progress line says so, and a stop asked meanwhile drops the report.
    Begin(watch, WorkWatch::Phase::Counting, 0);
    const qsizetype posts = CountPostDates(PageTexts(*board));
    if (StopRequested(watch))
        return std::nullopt;
    const ArticlesAsBound bound = BindOrderOfCuts(cuts);
    QString report = u"%1 ページから、重複を除いて %2 件の記事を切り出しました。"_s.arg(
                         Number(fit.pages), Number(bound.distinct))
        + CrLf + PostsAgainstArticles(posts, fit.articles);
    if (fit.pagesCutWhole < fit.pages)
        report += CrLf
            + u"記事を切り出しきれなかったページが %1 ページあります。"_s.arg(
                Number(fit.pages - fit.pagesCutWhole));
    if (fit.datedArticles < fit.articles)
        report += CrLf
            + u"投稿日時を読み取れなかった記事が %1 件あります。"_s.arg(
                Number(fit.articles - fit.datedArticles));
    const auto shown = [](const ArticleRecord &a) -> QString {
        const QString date
            = a.DateKey == QLatin1String(EmptyDateKey) ? u"（読み取れません）"_s : ShownDateKey(a.DateKey);
        return u"投稿日時：%1"_s.arg(date) + CrLf + u"　"_s + ArticleFirstLine(a.Text.view());
    };
    // In the order a bind writes them: the output file begins with the newest.
    return report + CrLf + CrLf + u"最も新しい記事　"_s + shown(*bound.newest) + CrLf + u"最も古い記事　"_s
        + shown(*bound.oldest);
}

TypeJudgement JudgeBoardType(const BoardPagesSource &source, const BbsTypeList &types, WorkWatch *watch)
{
    TypeJudgement judgement;
    judgement.check = DetectBoardType(source, types, watch);
    if (judgement.check.stopped || judgement.check.detection.best || judgement.check.pages.isEmpty())
        return judgement;
    // The guess has no stop of its own: a stop asked meanwhile drops what it gives.
    Begin(watch, WorkWatch::Phase::Guessing, 0);
    judgement.guess = GuessBbsType(judgement.check.pages);
    if (StopRequested(watch)) {
        judgement.check.stopped = true;
        return judgement;
    }
    if (judgement.guess->type)
        judgement.offer = GuessOfferQuestion(*judgement.guess, judgement.check.pages);
    return judgement;
}
