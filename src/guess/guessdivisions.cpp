#include "guessdivisions.h"

#include <model/cp932.h>

#include <QHash>

#include <algorithm>

namespace typeguess {

namespace {

    // A division above the first article of another tag than the one between articles.
    constexpr int OtherTagPenalty = 1000;
    constexpr std::size_t MaxShapedDivisions = 256;

    template <typename Seq> Seq CommonPrefix(const std::vector<Seq> &seqs)
    {
        if (seqs.empty())
            return {};
        Seq common = seqs.front();
        for (const Seq &s : seqs) {
            std::size_t n = 0;
            while (n < common.size() && n < s.size() && common[n] == s[n])
                ++n;
            common.resize(n);
        }
        return common;
    }

    Kinds Reversed(Kinds seq)
    {
        std::reverse(seq.begin(), seq.end());
        return seq;
    }

    Kinds CommonSuffix(const std::vector<Kinds> &seqs)
    {
        std::vector<Kinds> reversed;
        reversed.reserve(seqs.size());
        for (const Kinds &s : seqs)
            reversed.push_back(Reversed(s));
        return Reversed(CommonPrefix(reversed));
    }

    std::size_t MatchedSuffix(const Kinds &seq, const Kinds &suffix)
    {
        std::size_t n = 0;
        while (
            n < seq.size() && n < suffix.size() && seq[seq.size() - 1 - n] == suffix[suffix.size() - 1 - n])
            ++n;
        return n;
    }

    // The division's tags in each gap between two post dates, exactly one each (quoted bodies
    // aside), and the last one in front of the first date; false when some gap has none or more.
    bool FindGaps(
        const Division &d, const Board &b, Plan &plan, std::vector<std::optional<qsizetype>> &firstDivision)
    {
        const std::size_t pageCount = b.pages.size();
        plan.startTags.resize(pageCount);
        firstDivision.assign(pageCount, std::nullopt);
        double gapSum = 0;
        int gaps = 0;
        for (std::size_t p = 0; p < pageCount; ++p) {
            const auto &tags = b.pages[p].tags();
            const auto &dates = b.dates[p];
            if (dates.empty())
                return false;
            const auto startOf = [&](qsizetype k) { return tags[std::size_t(k)].start; };
            std::vector<qsizetype> outside;
            for (const auto &[page, k] : d.on(p)) {
                if (tags[std::size_t(k)].quoteDepth == 0)
                    outside.push_back(k);
            }
            std::vector<qsizetype> starts(dates.size(), -1);
            std::size_t j = 0;
            while (j < outside.size() && startOf(outside[j]) < dates[0])
                starts[0] = outside[j++];
            for (std::size_t i = 1; i < dates.size(); ++i) {
                int count = 0;
                for (; j < outside.size() && startOf(outside[j]) < dates[i]; ++j, ++count)
                    starts[i] = outside[j];
                if (count != 1)
                    return false;
                gapSum += double(startOf(starts[i]) - dates[i - 1]) / double(dates[i] - dates[i - 1]);
                ++gaps;
            }
            if (starts[0] >= 0)
                firstDivision[p] = starts[0];
            plan.startTags[p] = std::move(starts);
        }
        plan.gapPosition = gaps > 0 ? gapSum / gaps : 0;
        return true;
    }

    // What every post's tags share at its start and end and around its date. The first post of a
    // page is left out of the start, the last out of the end: the header and footer touch them.
    // False when no post but the first has a start of its own.
    bool LearnPostShape(Plan &plan, const Board &b)
    {
        std::vector<Kinds> heads;
        std::vector<Kinds> tails;
        for (std::size_t p = 0; p < b.pages.size(); ++p) {
            const PageMarkup &page = b.pages[p];
            const auto &starts = plan.startTags[p];
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const qsizetype dateTag = page.firstTagFrom(b.dates[p][i]);
                if (i >= 1)
                    heads.push_back(KindsOf(page, starts[i], dateTag));
                if (i + 1 < starts.size())
                    tails.push_back(KindsOf(page, dateTag, starts[i + 1]));
            }
        }
        plan.postStart = CommonPrefix(heads);
        plan.beforeDate = CommonSuffix(heads);
        plan.postEnd = CommonSuffix(tails);
        plan.afterDate = CommonPrefix(tails);
        return !heads.empty();
    }

    // The first article's division when the posts' own does not stand in front of it: the tag
    // right in front of where the first post begins like the others, or nullopt.
    std::optional<qsizetype> DerivedAboveFirst(const PageMarkup &page, qsizetype firstDate,
        std::optional<qsizetype> lastDivisionBefore, const Kinds &postStart)
    {
        if (postStart.size() < 2)
            return std::nullopt;
        const Kinds rest(postStart.begin() + 1, postStart.end());
        const qsizetype dateTag = page.firstTagFrom(firstDate);
        const qsizetype low = lastDivisionBefore ? *lastDivisionBefore + 1 : 0;
        const auto &tags = page.tags();
        for (qsizetype s = dateTag - qsizetype(rest.size()); s > low; --s) {
            if (KindsOf(page, s, s + qsizetype(rest.size())) != rest)
                continue;
            // Held to what every division is: a whole tag that type.lst keeps as it is.
            const MarkupTag &above = tags[std::size_t(s - 1)];
            if (!MayDivide(above.lower) || above.varies
                || !IsBlank(
                    QStringView(page.text()).sliced(above.end, tags[std::size_t(s)].start - above.end)))
                return std::nullopt;
            for (qsizetype k = s; k < dateTag; ++k) {
                if (tags[std::size_t(k)].lower == above.lower)
                    return std::nullopt;
            }
            return s - 1;
        }
        return std::nullopt;
    }

    // The division above each page's first article: the posts' own when it stands in front of the
    // first post and that post begins like the others; else one tag that stands where every
    // page's first post begins. False when there is none.
    bool PlaceFirstArticles(Plan &plan, const Division &d, const Board &b,
        const std::vector<std::optional<qsizetype>> &firstDivision, bool postsHaveStarts)
    {
        bool natural = true;
        for (std::size_t p = 0; p < b.pages.size() && natural; ++p) {
            if (!firstDivision[p]) {
                natural = false;
                break;
            }
            const Kinds head = KindsOf(b.pages[p], *firstDivision[p], b.pages[p].firstTagFrom(b.dates[p][0]));
            natural = !postsHaveStarts
                || (MatchedPrefix(head, plan.postStart) == plan.postStart.size()
                    && MatchedSuffix(head, plan.beforeDate) == plan.beforeDate.size());
        }
        if (natural) {
            plan.aboveFirst = d.lower;
            return true;
        }
        for (std::size_t p = 0; p < b.pages.size(); ++p) {
            const std::optional<qsizetype> above
                = DerivedAboveFirst(b.pages[p], b.dates[p][0], firstDivision[p], plan.postStart);
            if (!above)
                return false;
            const QString &lower = b.pages[p].tags()[std::size_t(*above)].lower;
            if (p == 0)
                plan.aboveFirst = lower;
            else if (lower != plan.aboveFirst)
                return false;
            plan.startTags[p][0] = *above;
        }
        // Another form of the same tag (a thicker rule, say) is the usual division above the first
        // article; any other tag there more likely stands in the wrong place.
        if (TagName(plan.aboveFirst) != TagName(d.lower))
            plan.penalty += OtherTagPenalty;
        return true;
    }

    // Part of a post left in the page header (the header ends the way posts end), or cut off the
    // last post (it does not go on behind its date the way posts do).
    void AddPenalties(Plan &plan, const Division &d, const Board &b)
    {
        int misplaced = 0;
        for (std::size_t p = 0; p < b.pages.size(); ++p) {
            const PageMarkup &page = b.pages[p];
            misplaced += int(MatchedSuffix(KindsOf(page, 0, plan.startTags[p][0]), plan.postEnd));
            const qsizetype afterLast = page.firstTagFrom(b.dates[p].back());
            const Kinds behind = KindsOf(page, afterLast, afterLast + qsizetype(plan.afterDate.size()));
            misplaced += int(plan.afterDate.size() - MatchedPrefix(behind, plan.afterDate));
        }
        // A whole tag before a prefix of equal merit.
        plan.penalty += 2 * misplaced + (d.prefix ? 1 : 0);
    }

    // A division's gaps, found in time in proportion to the dates and its tags.
    struct Gapped
    {
        Plan plan;
        std::vector<std::optional<qsizetype>> firstDivision;
    };

    std::optional<Plan> PlanFor(const Division &d, const Board &b, Gapped &&gapped)
    {
        Plan plan = std::move(gapped.plan);
        const std::vector<std::optional<qsizetype>> firstDivision = std::move(gapped.firstDivision);
        const bool postsHaveStarts = LearnPostShape(plan, b);
        if (!PlaceFirstArticles(plan, d, b, firstDivision, postsHaveStarts))
            return std::nullopt;
        AddPenalties(plan, d, b);
        return plan;
    }

} // namespace

bool Storable(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return !text.isEmpty() && Cp932::Decode(Cp932::Encode(text)) == text;
}

bool IsBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

Kinds KindsOf(const PageMarkup &page, qsizetype fromTag, qsizetype toTag)
{
    Kinds kinds;
    for (qsizetype k = std::max<qsizetype>(0, fromTag); k < toTag && k < qsizetype(page.tags().size()); ++k)
        kinds.push_back(page.tags()[std::size_t(k)].identity);
    return kinds;
}

std::size_t MatchedPrefix(const Kinds &seq, const Kinds &prefix)
{
    std::size_t n = 0;
    while (n < seq.size() && n < prefix.size() && seq[n] == prefix[n])
        ++n;
    return n;
}

bool MayDivide(const QString &lower)
{
    if (lower.size() < 3 || !lower.endsWith(u'>'))
        return false;
    const QChar second = lower[1];
    return (second.isLetter() || second == u'/' || second == u'!') && Storable(lower);
}

std::vector<Division> Divisions(const std::vector<PageMarkup> &pages)
{
    QHash<QString, std::size_t> index;
    std::vector<Division> divisions;
    const auto add = [&](const QString &text, bool prefix, std::size_t page, qsizetype tag) {
        auto it = index.constFind(text);
        if (it == index.constEnd()) {
            it = index.insert(text, divisions.size());
            divisions.push_back({ text, prefix, {} });
        }
        auto &list = divisions[*it].at;
        if (list.empty() || list.back() != std::make_pair(page, tag))
            list.emplace_back(page, tag);
    };
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto &tags = pages[p].tags();
        for (qsizetype k = 0; k < qsizetype(tags.size()); ++k) {
            const QString &lower = tags[std::size_t(k)].lower;
            if (!MayDivide(lower))
                continue;
            // A tag that names one post, or holds a value posters choose, parts no other posts;
            // its text up to the number may.
            if (!tags[std::size_t(k)].varies)
                add(lower, false, p, k);
            const auto digit = std::find_if(lower.begin(), lower.end(), [](QChar c) { return c.isDigit(); });
            const qsizetype cut = digit - lower.begin();
            if (digit != lower.end() && cut >= 3 && Storable(lower.first(cut)))
                add(lower.first(cut), true, p, k);
        }
    }
    return divisions;
}

qsizetype GapsOf(const Board &b)
{
    qsizetype gaps = 0;
    for (const auto &dates : b.dates)
        gaps += std::max<qsizetype>(0, qsizetype(dates.size()) - 1);
    return gaps;
}

std::vector<Plan> Plans(const std::vector<Division> &divisions, const Board &b)
{
    const qsizetype needed = GapsOf(b);
    std::vector<Plan> plans;
    if (needed < MinGaps)
        return plans;
    // Learning a division's post shape reads the tags of every post: done for the first few that
    // stand once in every gap, so that a page of many distinct tags between its posts (each one
    // such a division) takes time in proportion to its tags. Pages have a few dozen.
    std::size_t shaped = 0;
    for (const Division &d : divisions) {
        if (qsizetype(d.at.size()) < needed)
            continue;
        Gapped gapped;
        gapped.plan.division = &d;
        if (!FindGaps(d, b, gapped.plan, gapped.firstDivision))
            continue;
        if (++shaped > MaxShapedDivisions)
            break;
        if (std::optional<Plan> plan = PlanFor(d, b, std::move(gapped)))
            plans.push_back(std::move(*plan));
    }
    std::sort(plans.begin(), plans.end(), [](const Plan &x, const Plan &y) {
        if (x.penalty != y.penalty)
            return x.penalty < y.penalty;
        if (x.gapPosition != y.gapPosition)
            return x.gapPosition < y.gapPosition;
        return x.division->lower < y.division->lower;
    });
    return plans;
}

} // namespace typeguess
