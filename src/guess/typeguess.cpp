#include "typeguess.h"

#include "guessdivisions.h"
#include "guessfields.h"
#include "pagemarkup.h"

#include <QHash>
#include <QSet>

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
constexpr std::size_t MaxJoinedGroups = 3;
constexpr std::size_t MaxPlansTried = 3;
// Text in front of a date this long marks it well; longer counts no more.
constexpr int WellMarked = 24;
// Dates counted as posts where no type is worked out share at least this much in front.
constexpr int CountedShare = 8;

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
std::vector<Run> LargestRuns(const std::vector<DateFront> &sorted, const std::vector<int> &withPrevious)
{
    const std::size_t n = sorted.size();
    std::vector<Run> runs;
    const auto add = [&](Run run) {
        if (std::any_of(
                runs.begin(), runs.end(), [&](const Run &r) { return r.from == run.from && r.to == run.to; }))
            return;
        run.shared = FrontChars;
        for (std::size_t k = run.from + 1; k < run.to; ++k)
            run.shared = std::min(run.shared, withPrevious[k]);
        runs.push_back(run);
    };
    for (int length = 1; length <= FrontChars; ++length) {
        // The largest run and the next largest: posts of two kinds (a thread's parents and its
        // replies) print their dates behind other markup, and the smaller kind is never the
        // largest run.
        Run best { 0, 0, 0 };
        Run next { 0, 0, 0 };
        std::size_t from = 0;
        for (std::size_t k = 1; k <= n; ++k) {
            if (k < n && withPrevious[k] >= length)
                continue;
            const Run run { from, k, 0 };
            if (k - from > best.to - best.from) {
                next = best;
                best = run;
            } else if (k - from > next.to - next.from) {
                next = run;
            }
            from = k;
        }
        if (best.to - best.from < 2)
            break; // no two dates share this much, nor more
        add(best);
        if (next.to - next.from >= 2)
            add(next);
    }
    if (runs.empty() && n == 1)
        runs.push_back({ 0, 1, FrontChars });
    return runs;
}

// Dates the script printed in one place of its posts: they share a long run of markup in front,
// stand outside quoted bodies, and are not all one date (a date quoted again and again is no
// post's). Per page and date, its cluster.
struct ScriptDates
{
    std::vector<std::vector<qsizetype>> cluster; // per page and date: its cluster, -1 for none
    qsizetype clusters = 0;
};

ScriptDates ClustersOf(const std::vector<PageMarkup> &pages, const std::vector<DateFront> &sorted,
    const std::vector<int> &withPrevious, int share = WellMarked)
{
    ScriptDates s;
    for (const PageMarkup &page : pages)
        s.cluster.emplace_back(page.dates().size(), -1);
    for (std::size_t from = 0; from < sorted.size();) {
        std::size_t to = from + 1;
        while (to < sorted.size() && withPrevious[to] >= share)
            ++to;
        std::vector<std::size_t> members;
        QSet<QString> keys;
        for (std::size_t k = from; k < to; ++k) {
            const DateHit &hit = pages[sorted[k].page].dates()[std::size_t(sorted[k].hit)];
            if (hit.quoted)
                continue;
            keys.insert(hit.key);
            members.push_back(k);
        }
        if (members.size() >= 2 && keys.size() >= 2) {
            for (const std::size_t k : members)
                s.cluster[sorted[k].page][std::size_t(sorted[k].hit)] = s.clusters;
            ++s.clusters;
        }
        from = to;
    }
    return s;
}

// The dates sorted by the text in front, and how much each shares with the one before.
struct SortedFronts
{
    std::vector<DateFront> fronts;
    std::vector<int> withPrevious;
};

SortedFronts SortFronts(const std::vector<PageMarkup> &pages)
{
    SortedFronts s;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (qsizetype h = 0; h < qsizetype(pages[p].dates().size()); ++h)
            s.fronts.push_back({ p, h, TextInFront(pages[p], pages[p].dates()[std::size_t(h)].start) });
    }
    std::sort(s.fronts.begin(), s.fronts.end(),
        [](const DateFront &a, const DateFront &b) { return a.front < b.front; });
    s.withPrevious.assign(s.fronts.size(), 0);
    for (std::size_t k = 1; k < s.fronts.size(); ++k) {
        const QString &a = s.fronts[k - 1].front;
        const QString &b = s.fronts[k].front;
        int m = 0;
        while (m < a.size() && m < b.size() && a[m] == b[m])
            ++m;
        s.withPrevious[k] = m;
    }
    return s;
}

PostDates Joined(const PostDates &a, const PostDates &b)
{
    PostDates j = a;
    for (std::size_t p = 0; p < j.hits.size(); ++p) {
        j.hits[p].insert(j.hits[p].end(), b.hits[p].begin(), b.hits[p].end());
        std::sort(j.hits[p].begin(), j.hits[p].end());
    }
    j.size = a.size + b.size;
    return j;
}

// The groups of dates that may be the posts' own, best first; then pairs of them, for posts of
// two kinds (a thread's parent and its replies) that print their dates in other markup.
std::vector<PostDates> DateGroups(const std::vector<PageMarkup> &pages, const SortedFronts &sorted)
{
    const std::vector<DateFront> &fronts = sorted.fronts;
    std::vector<Run> runs = LargestRuns(fronts, sorted.withPrevious);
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
    const std::size_t single = groups.size();
    for (std::size_t i = 0; i < single && i < MaxJoinedGroups; ++i) {
        for (std::size_t j = i + 1; j < single && j < MaxJoinedGroups; ++j) {
            if (runs[i].to <= runs[j].from || runs[j].to <= runs[i].from)
                groups.push_back(Joined(groups[i], groups[j]));
        }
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

// Every date the script printed where posts print theirs is one of the group's: a cluster of such
// dates that reaches into the articles has no date outside the group (a parent's date glued to the
// reply above it, or left in the page header).
bool GroupHoldsEveryPostDate(const PlannedArticles &articles, const std::vector<PageMarkup> &pages,
    const PostDates &group, const ScriptDates &script)
{
    std::vector<char> touches(std::size_t(script.clusters), 0);
    std::vector<char> strays(std::size_t(script.clusters), 0);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const qsizetype first = articles.starts[p].front();
        const qsizetype last = articles.ends[p].back();
        const auto &hits = group.hits[p];
        for (std::size_t h = 0; h < pages[p].dates().size(); ++h) {
            const qsizetype c = script.cluster[p][h];
            if (c < 0)
                continue;
            const qsizetype start = pages[p].dates()[h].start;
            if (start >= first && start < last)
                touches[std::size_t(c)] = 1;
            if (!std::binary_search(hits.begin(), hits.end(), qsizetype(h)))
                strays[std::size_t(c)] = 1;
        }
    }
    for (qsizetype c = 0; c < script.clusters; ++c) {
        if (touches[std::size_t(c)] && strays[std::size_t(c)])
            return false;
    }
    return true;
}

// The type a plan gives, when the engine's cut gives every post date its own article.
std::optional<std::pair<BbsTypeRecord, TypeFit>> TypeFromPlan(const Plan &plan, const Board &b,
    const QStringList &pageTexts, const PostDates &group, const ScriptDates &script)
{
    TypeDraft draft;
    const PlannedArticles articles = PlanArticles(plan, b, draft);
    if (!GroupHoldsEveryPostDate(articles, b.pages, group, script))
        return std::nullopt;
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
    if (!CutsEachPostDate(cuts, b.keys))
        return std::nullopt;
    return std::make_pair(type, FitOfCuts(cuts));
}

// The pages' markup, its tag kinds numbered alike on every page.
std::vector<PageMarkup> ReadMarkup(const QStringList &pageTexts)
{
    QHash<QString, int> kinds;
    std::vector<PageMarkup> pages;
    pages.reserve(std::size_t(pageTexts.size()));
    for (const QString &text : pageTexts)
        pages.emplace_back(text, kinds);
    return pages;
}

// The guess from the pages read once, so that counting the post dates reads them no second time.
BbsTypeGuess GuessFromMarkup(
    const QStringList &pageTexts, const std::vector<PageMarkup> &pages, const SortedFronts &sorted)
{
    BbsTypeGuess guess;
    guess.pages = pageTexts.size();
    for (const PageMarkup &page : pages)
        guess.dates += qsizetype(page.dates().size());
    if (guess.dates == 0) {
        guess.shortfall = GuessShortfall::NoDates;
        return guess;
    }
    const std::vector<PostDates> groups = DateGroups(pages, sorted);
    if (groups.empty()) {
        guess.shortfall = guess.dates <= MinGaps ? GuessShortfall::TooFewPosts : GuessShortfall::NoPostDates;
        return guess;
    }
    guess.postDates = groups.front().size;
    const ScriptDates script = ClustersOf(pages, sorted.fronts, sorted.withPrevious);

    const std::vector<Division> divisions = Divisions(pages);
    // Fewer gaps between readable dates than a division needs: the pages are too few to tell.
    qsizetype gaps = 0;
    for (const PageMarkup &page : pages)
        gaps += std::max<qsizetype>(0, qsizetype(page.dates().size()) - 1);
    const bool enoughPosts = gaps >= MinGaps;
    for (const PostDates &group : groups) {
        const Board board = BoardOf(pages, group);
        const std::vector<Plan> plans = Plans(divisions, board);
        guess.divisionFound = guess.divisionFound || !plans.empty();
        for (std::size_t i = 0; i < plans.size() && i < MaxPlansTried; ++i) {
            auto found = TypeFromPlan(plans[i], board, pageTexts, group, script);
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
    if (guess.type)
        guess.shortfall = GuessShortfall::None;
    else if (!enoughPosts)
        guess.shortfall = GuessShortfall::TooFewPosts;
    else if (!guess.divisionFound)
        guess.shortfall = GuessShortfall::NoDivision;
    else
        guess.shortfall = GuessShortfall::NoCleanCut;
    return guess;
}

} // namespace

bool typeguess::CutsEachPostDate(
    const QList<PageCutCheck> &cuts, const std::vector<std::vector<QString>> &keys)
{
    if (cuts.size() != qsizetype(keys.size()))
        return false;
    for (std::size_t p = 0; p < keys.size(); ++p) {
        const PageCutCheck &cut = cuts.at(qsizetype(p));
        // As many articles as post dates: one more is a post split or a part taken for one, one
        // fewer two posts merged.
        if (!cut.cutWhole || cut.articles.size() != qsizetype(keys[p].size()))
            return false;
        for (std::size_t i = 0; i < keys[p].size(); ++i) {
            if (cut.articles.at(qsizetype(i)).DateKey != keys[p][i])
                return false;
        }
    }
    return true;
}

BbsTypeGuess GuessBbsType(const QStringList &pageTexts)
{
    const std::vector<PageMarkup> pages = ReadMarkup(pageTexts);
    return GuessFromMarkup(pageTexts, pages, SortFronts(pages));
}

qsizetype CountPostDates(const QStringList &pageTexts)
{
    const std::vector<PageMarkup> pages = ReadMarkup(pageTexts);
    const SortedFronts sorted = SortFronts(pages);
    // A type the guess works out has one article for each date printed where posts print theirs,
    // and no such date left out: its dates are the posts'.
    const BbsTypeGuess guess = GuessFromMarkup(pageTexts, pages, sorted);
    if (guess.type)
        return guess.fit.articles;
    // Else the dates that share some markup in front, outside quoted bodies, in clusters some page
    // holds twice (a header's date stands once a page), or the largest cluster when none is.
    const ScriptDates script = ClustersOf(pages, sorted.fronts, sorted.withPrevious, CountedShare);
    std::vector<std::vector<qsizetype>> perPage(
        std::size_t(script.clusters), std::vector<qsizetype>(pages.size()));
    std::vector<qsizetype> sizes(std::size_t(script.clusters), 0);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (const qsizetype c : script.cluster[p]) {
            if (c >= 0) {
                ++perPage[std::size_t(c)][p];
                ++sizes[std::size_t(c)];
            }
        }
    }
    qsizetype counted = 0;
    qsizetype largest = 0;
    for (qsizetype c = 0; c < script.clusters; ++c) {
        const auto &counts = perPage[std::size_t(c)];
        if (std::any_of(counts.begin(), counts.end(), [](qsizetype n) { return n >= 2; }))
            counted += sizes[std::size_t(c)];
        largest = std::max(largest, sizes[std::size_t(c)]);
    }
    return counted > 0 ? counted : largest;
}
