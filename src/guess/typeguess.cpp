#include "typeguess.h"

#include "guessdivisions.h"
#include "guessfields.h"
#include "pagemarkup.h"

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// The guess in four steps, each checked by the next and the whole by the engine's own cut:
//
// 1. Post dates. Every readable date of the pages is listed with the text in front of it. Post
//    dates are those that share a long run of text in front (the script's own markup and
//    label), as many as possible: a few such groups are tried, largest and best marked first.
// 2. The division between articles (guessdivisions.cpp): a tag that stands exactly once between
//    every two post dates, quoted bodies aside. Of those, the one where a post begins: the page
//    header must not end the way posts end (else part of a post is left in it), and the last
//    post must go on behind its date the way posts do (else part of it is cut off into the
//    footer); of equals, the one nearest the previous post's date.
// 3. The other fields (guessfields.cpp): the division above the first article (the same tag, or
//    the one that stands where every first post begins), the one below the last (the first tag
//    behind the last post that no article holds), the date keyword (the text in front of every
//    post date, cut back to where the date's field begins) and its position, the keyword every
//    article holds and no other part, and whether a division stands in a quoted body.
// 4. The type is proposed only when cutting the pages with it gives every post date its own
//    article with its date read, and the articles hold most of the readable dates.

namespace {

using namespace typeguess;

constexpr qsizetype FrontChars = 200;
constexpr std::size_t MaxDateGroups = 4;
constexpr std::size_t MaxPlansTried = 3;
// Text in front of a date this long marks it well; longer counts no more.
constexpr int WellMarked = 24;

// For each page, the indices of its post dates in PageMarkup::dates(), in page order.
struct PostDates
{
    std::vector<std::vector<qsizetype>> hits;
    qsizetype size = 0;
};

// One readable date with the text in front of it, nearest character first, letter case folded
// and line ends made one LF, so that pages saved with other line ends still agree.
struct DateFront
{
    std::size_t page;
    qsizetype hit;
    QString front;
};

QString TextInFront(const PageMarkup &page, qsizetype start)
{
    const QString &t = page.text();
    const qsizetype from = std::max<qsizetype>(0, start - FrontChars);
    QString reversed;
    reversed.reserve(start - from);
    for (qsizetype i = start - 1; i >= from; --i) {
        QChar c = t[i];
        if (c == u'\r')
            c = u'\n';
        else if (c == u'\n' && i > from && t[i - 1] == u'\r')
            --i;
        reversed += c.toCaseFolded();
    }
    return reversed;
}

// A run of the sorted dates that share the text in front, and how much of it.
struct Run
{
    std::size_t from;
    std::size_t to;
    int shared;
};

// For each length of text in front, the largest run of dates that share that much; each run
// once, with the most it shares.
std::vector<Run> LargestRuns(const std::vector<DateFront> &sorted)
{
    const std::size_t n = sorted.size();
    std::vector<int> withPrevious(n, 0);
    for (std::size_t k = 1; k < n; ++k) {
        const QString &a = sorted[k - 1].front;
        const QString &b = sorted[k].front;
        int m = 0;
        while (m < a.size() && m < b.size() && a[m] == b[m])
            ++m;
        withPrevious[k] = m;
    }
    std::vector<Run> runs;
    for (int length = 1; length <= FrontChars; ++length) {
        Run best { 0, 0, 0 };
        std::size_t from = 0;
        for (std::size_t k = 1; k <= n; ++k) {
            if (k < n && withPrevious[k] >= length)
                continue;
            if (k - from > best.to - best.from)
                best = { from, k, 0 };
            from = k;
        }
        if (best.to - best.from < 2)
            break; // no two dates share this much, nor more
        if (std::none_of(runs.begin(), runs.end(),
                [&](const Run &r) { return r.from == best.from && r.to == best.to; })) {
            best.shared = FrontChars;
            for (std::size_t k = best.from + 1; k < best.to; ++k)
                best.shared = std::min(best.shared, withPrevious[k]);
            runs.push_back(best);
        }
    }
    if (runs.empty() && n == 1)
        runs.push_back({ 0, 1, FrontChars });
    return runs;
}

// The groups of dates that may be the posts' own, best first.
std::vector<PostDates> DateGroups(const std::vector<PageMarkup> &pages)
{
    std::vector<DateFront> fronts;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (qsizetype h = 0; h < qsizetype(pages[p].dates().size()); ++h)
            fronts.push_back({ p, h, TextInFront(pages[p], pages[p].dates()[std::size_t(h)].start) });
    }
    std::sort(fronts.begin(), fronts.end(),
        [](const DateFront &a, const DateFront &b) { return a.front < b.front; });
    std::vector<Run> runs = LargestRuns(fronts);
    const auto merit
        = [](const Run &r) { return (r.to - r.from) * std::size_t(std::min(r.shared, WellMarked)); };
    std::stable_sort(
        runs.begin(), runs.end(), [&](const Run &a, const Run &b) { return merit(a) > merit(b); });

    std::vector<PostDates> groups;
    for (std::size_t r = 0; r < runs.size() && r < MaxDateGroups; ++r) {
        PostDates g;
        g.hits.resize(pages.size());
        for (std::size_t k = runs[r].from; k < runs[r].to; ++k)
            g.hits[fronts[k].page].push_back(fronts[k].hit);
        for (auto &hits : g.hits)
            std::sort(hits.begin(), hits.end());
        g.size = qsizetype(runs[r].to - runs[r].from);
        groups.push_back(std::move(g));
    }
    return groups;
}

Board BoardOf(const std::vector<PageMarkup> &pages, const PostDates &group)
{
    Board b { pages, {}, {} };
    for (std::size_t p = 0; p < pages.size(); ++p) {
        b.dates.emplace_back();
        b.keys.emplace_back();
        for (const qsizetype h : group.hits[p]) {
            b.dates.back().push_back(pages[p].dates()[std::size_t(h)].start);
            b.keys.back().push_back(pages[p].dates()[std::size_t(h)].key);
        }
    }
    return b;
}

// The type a plan gives, when the engine's cut gives every post date its own article.
std::optional<std::pair<BbsTypeRecord, TypeFit>> TypeFromPlan(
    const Plan &plan, const Board &b, const QStringList &pageTexts)
{
    TypeDraft draft;
    const PlannedArticles articles = PlanArticles(plan, b, draft);
    const auto dateKeyWord = DateKeyWord(articles, b, draft);
    if (!dateKeyWord)
        return std::nullopt;
    const std::optional<QStringList> keyWords = ArticleKeyWords(articles, b, draft, dateKeyWord->first);
    if (!keyWords)
        return std::nullopt;

    BbsTypeRecord type;
    type.ArticleDivision = { draft.above, draft.between, draft.below };
    type.ArticleKeyWord = *keyWords;
    type.BqCheck = FlagText(draft.quoted);
    type.TimeKeyWord = dateKeyWord->first;
    type.TimePosition = dateKeyWord->second;
    type.Comment = u"ページから割り出した BBS タイプ"_s;

    const QList<PageCutCheck> cuts = CutPagesWithType(pageTexts, type);
    for (std::size_t p = 0; p < b.pages.size(); ++p) {
        const PageCutCheck &cut = cuts.at(qsizetype(p));
        if (!cut.cutWhole || cut.articles.size() != qsizetype(b.keys[p].size()))
            return std::nullopt;
        for (std::size_t i = 0; i < b.keys[p].size(); ++i) {
            if (cut.articles.at(qsizetype(i)).DateKey != b.keys[p][i])
                return std::nullopt;
        }
    }
    return std::make_pair(type, FitOfCuts(cuts));
}

} // namespace

BbsTypeGuess GuessBbsType(const QStringList &pageTexts)
{
    BbsTypeGuess guess;
    guess.pages = pageTexts.size();
    QHash<QString, int> kinds;
    std::vector<PageMarkup> pages;
    pages.reserve(std::size_t(pageTexts.size()));
    for (const QString &text : pageTexts) {
        pages.emplace_back(text, kinds);
        guess.dates += qsizetype(pages.back().dates().size());
    }
    const std::vector<PostDates> groups = DateGroups(pages);
    if (groups.empty())
        return guess;
    guess.postDates = groups.front().size;

    const std::vector<Division> divisions = Divisions(pages);
    for (const PostDates &group : groups) {
        const Board board = BoardOf(pages, group);
        const std::vector<Plan> plans = Plans(divisions, board);
        guess.divisionFound = guess.divisionFound || !plans.empty();
        for (std::size_t i = 0; i < plans.size() && i < MaxPlansTried; ++i) {
            auto found = TypeFromPlan(plans[i], board, pageTexts);
            if (!found)
                continue;
            // A date in every page's header alone makes no board.
            if (2 * found->second.articles >= guess.dates
                && (!guess.type || found->second.articles > guess.fit.articles)) {
                guess.type = std::move(found->first);
                guess.fit = found->second;
                guess.postDates = group.size;
            }
            break;
        }
    }
    return guess;
}
