#include "guessfields.h"

#include <bind/postdate.h>
#include <bind/stringhelpers.h>

#include <QSet>

#include <algorithm>
#include <array>
#include <limits>

namespace typeguess {

namespace {

    constexpr qsizetype FooterTagsLooked = 40;
    constexpr qsizetype MaxKeyWordTagsTried = 64;

    QStringView TrimLeadingAsciiBlanks(QStringView text)
    {
        qsizetype from = 0;
        while (from < text.size() && (text[from] == u' ' || text[from] == u'\t'))
            ++from;
        return text.sliced(from);
    }

    // The text a tag or a division prefix matches in the page, with the page's own letter case.
    QString RawText(const PageMarkup &page, qsizetype tag, qsizetype length)
    {
        return page.text().sliced(page.tags()[std::size_t(tag)].start, length);
    }

    // Where the last post of a page ends: behind the tags every post ends with, met after those
    // every post goes on with behind its date. A tag index.
    qsizetype LastPostEnd(const PageMarkup &page, qsizetype lastDate, const Plan &plan)
    {
        const qsizetype from = page.firstTagFrom(lastDate);
        const qsizetype tagCount = qsizetype(page.tags().size());
        const Kinds behind = KindsOf(page, from, from + qsizetype(plan.afterDate.size()));
        const qsizetype goesOn = from + qsizetype(MatchedPrefix(behind, plan.afterDate));
        const qsizetype endLength = qsizetype(plan.postEnd.size());
        if (endLength == 0)
            return goesOn;
        for (qsizetype k = from; k + endLength <= tagCount; ++k) {
            if (k + endLength >= goesOn && KindsOf(page, k, k + endLength) == plan.postEnd)
                return k + endLength;
        }
        return goesOn;
    }

    // Each page's last post end (a tag index), and every tag the posts hold outside quoted bodies.
    std::vector<qsizetype> LastPostEnds(const Plan &plan, const Board &b, QSet<QString> &held)
    {
        std::vector<qsizetype> ends;
        for (std::size_t p = 0; p < b.pages.size(); ++p) {
            const PageMarkup &page = b.pages[p];
            ends.push_back(LastPostEnd(page, b.dates[p].back(), plan));
            for (qsizetype k = plan.startTags[p].front(); k < ends.back(); ++k) {
                const MarkupTag &tag = page.tags()[std::size_t(k)];
                if (tag.quoteDepth == 0)
                    held.insert(tag.lower);
            }
        }
        return ends;
    }

    // The first tag behind the last post that every page has there and no article holds; "" when
    // there is none.
    QString BelowLastPost(const Board &b, const std::vector<qsizetype> &lastEnds, const QSet<QString> &held)
    {
        std::vector<std::vector<QString>> behind(b.pages.size());
        for (std::size_t p = 0; p < b.pages.size(); ++p) {
            const auto &tags = b.pages[p].tags();
            for (qsizetype k = lastEnds[p];
                 k < qsizetype(tags.size()) && qsizetype(behind[p].size()) < FooterTagsLooked; ++k) {
                const MarkupTag &tag = tags[std::size_t(k)];
                if (tag.quoteDepth == 0 && !tag.varies && !held.contains(tag.lower) && MayDivide(tag.lower)
                    && std::find(behind[p].begin(), behind[p].end(), tag.lower) == behind[p].end())
                    behind[p].push_back(tag.lower);
            }
        }
        for (const QString &lower : behind.front()) {
            if (std::all_of(behind.begin(), behind.end(), [&](const std::vector<QString> &list) {
                    return std::find(list.begin(), list.end(), lower) != list.end();
                }))
                return lower;
        }
        return QString();
    }

    // Where each article begins and ends: the last at the division between articles or the one
    // below, whichever comes first behind the last post. belowUsed: the one below ended some page.
    PlannedArticles ArticleRanges(const Plan &plan, const Board &b, const std::vector<qsizetype> &lastEnds,
        const QString &below, bool &belowUsed)
    {
        PlannedArticles articles;
        belowUsed = false;
        for (std::size_t p = 0; p < b.pages.size(); ++p) {
            const auto &tags = b.pages[p].tags();
            std::vector<qsizetype> starts;
            for (const qsizetype k : plan.startTags[p])
                starts.push_back(tags[std::size_t(k)].start);
            std::vector<qsizetype> ends(starts.begin() + 1, starts.end());
            qsizetype lastEnd = b.pages[p].text().size();
            for (qsizetype k = lastEnds[p]; k < qsizetype(tags.size()); ++k) {
                const MarkupTag &tag = tags[std::size_t(k)];
                const bool isBelow = !below.isEmpty() && tag.lower == below;
                if (tag.quoteDepth == 0 && (plan.division->matches(tag) || isBelow)) {
                    lastEnd = tag.start;
                    belowUsed = belowUsed || isBelow;
                    break;
                }
            }
            ends.push_back(lastEnd);
            articles.starts.push_back(std::move(starts));
            articles.ends.push_back(std::move(ends));
        }
        return articles;
    }

    // The three divisions as the first page writes them.
    void DraftDivisions(const Plan &plan, const Board &b, const PlannedArticles &articles,
        const QString &below, bool belowUsed, TypeDraft &draft)
    {
        const Division &d = *plan.division;
        const PageMarkup &first = b.pages.front();
        // Written as the first page with a second post writes it: where a page holds one post,
        // the tag above it may be another than the division between posts.
        for (std::size_t p = 0; p < b.pages.size(); ++p) {
            if (plan.startTags[p].size() > 1) {
                draft.between = RawText(b.pages[p], plan.startTags[p][1], d.lower.size());
                break;
            }
        }
        draft.above = RawText(first, plan.startTags.front().front(), plan.aboveFirst.size());
        draft.below = draft.between;
        if (!belowUsed)
            return;
        for (const MarkupTag &tag : first.tags()) {
            if (tag.lower == below && tag.start >= articles.ends.front().back()) {
                draft.below = first.text().sliced(tag.start, tag.end - tag.start);
                return;
            }
        }
    }

    // A division inside a quoted body of an article, which must not end it there.
    bool DivisionInQuote(
        const Plan &plan, const Board &b, const PlannedArticles &articles, const TypeDraft &draft)
    {
        const QString above = draft.above.toCaseFolded();
        const QString below = draft.below.toCaseFolded();
        for (std::size_t p = 0; p < b.pages.size(); ++p) {
            const qsizetype from = articles.starts[p].front();
            const qsizetype to = articles.ends[p].back();
            for (const MarkupTag &tag : b.pages[p].tags()) {
                if (tag.start >= from && tag.end <= to && tag.quoteDepth > 0
                    && (plan.division->matches(tag) || tag.lower == above || tag.lower == below))
                    return true;
            }
        }
        return false;
    }

    // The texts of the articles; the first of a page opens with the division between articles.
    void ArticleTexts(const Board &b, const TypeDraft &draft, PlannedArticles &articles)
    {
        for (std::size_t p = 0; p < b.pages.size(); ++p) {
            std::vector<QString> texts;
            const QString &text = b.pages[p].text();
            for (std::size_t i = 0; i < articles.starts[p].size(); ++i) {
                const qsizetype start = articles.starts[p][i];
                const QString part = text.sliced(start, articles.ends[p][i] - start);
                texts.push_back(i == 0 ? SwapPrefix(part, draft.above, draft.between) : part);
            }
            articles.texts.push_back(std::move(texts));
        }
    }

    // The text every article holds right in front of its date (letter case disregarded), and
    // whether the dates stand before the bodies: the body is what varies most in length, so the
    // date stands before it when the text in front of the dates varies less than the text behind.
    std::pair<QString, bool> TextInFrontOfDates(const PlannedArticles &articles, const Board &b)
    {
        QString common;
        bool firstOne = true;
        qsizetype frontLeast = std::numeric_limits<qsizetype>::max();
        qsizetype frontMost = 0;
        qsizetype behindLeast = std::numeric_limits<qsizetype>::max();
        qsizetype behindMost = 0;
        for (std::size_t p = 0; p < b.pages.size(); ++p) {
            for (std::size_t i = 0; i < b.dates[p].size(); ++i) {
                const qsizetype start = articles.starts[p][i];
                const qsizetype date = b.dates[p][i];
                frontLeast = std::min(frontLeast, date - start);
                frontMost = std::max(frontMost, date - start);
                behindLeast = std::min(behindLeast, articles.ends[p][i] - date);
                behindMost = std::max(behindMost, articles.ends[p][i] - date);
                const QStringView front = QStringView(b.pages[p].text()).sliced(start, date - start);
                if (std::exchange(firstOne, false)) {
                    common = front.toString();
                    continue;
                }
                qsizetype n = 0;
                while (n < common.size() && n < front.size()
                    && common[common.size() - 1 - n].toCaseFolded()
                        == front[front.size() - 1 - n].toCaseFolded())
                    ++n;
                common = common.right(n);
            }
        }
        return { common, frontMost - frontLeast <= behindMost - behindLeast };
    }

    // The last line of a text that holds more than blanks: a date keyword is one line of type.lst.
    QString LastLine(const QString &text)
    {
        for (qsizetype end = text.size(); end > 0;) {
            qsizetype start = end;
            while (start > 0 && text[start - 1] != u'\r' && text[start - 1] != u'\n')
                --start;
            if (!IsBlank(QStringView(text).sliced(start, end - start)))
                return text.sliced(start, end - start);
            end = start - 1;
        }
        return QString();
    }

    // The keywords to try, best first: the date's field when it holds a label or a tag, the whole
    // line from its first tag, the division between articles.
    QStringList DateKeyWordCandidates(const QString &line, const TypeDraft &draft)
    {
        QStringList candidates;
        const auto add = [&](const QString &keyWord) {
            if (Storable(keyWord) && !candidates.contains(keyWord, Qt::CaseInsensitive))
                candidates << keyWord;
        };
        const QString field = DateField(line);
        const bool fieldMarked = field.contains(u'<')
            || std::any_of(field.begin(), field.end(), [](QChar c) { return c.isLetter(); });
        const qsizetype firstTag = std::max<qsizetype>(0, line.indexOf(u'<'));
        const QString wholeLine = TrimLeadingAsciiBlanks(QStringView(line).sliced(firstTag)).toString();
        if (fieldMarked) {
            add(field);
            add(wholeLine);
        } else {
            add(wholeLine);
            add(field);
        }
        add(draft.between);
        return candidates;
    }

    bool ReadsEveryDate(
        const QString &keyWord, qint16 position, const PlannedArticles &articles, const Board &b)
    {
        const PostDateReader reader(keyWord, position);
        for (std::size_t p = 0; p < b.pages.size(); ++p) {
            for (std::size_t i = 0; i < b.dates[p].size(); ++i) {
                if (reader.read(articles.texts[p][i]) != b.keys[p][i])
                    return false;
            }
        }
        return true;
    }

    // The parts of a page that are no articles: the header cut at every division, the footer at
    // those searched after the first article.
    std::vector<QStringView> OtherParts(const QString &text, qsizetype firstStart, qsizetype lastEnd,
        const QStringList &headerDivisions, const QStringList &footerDivisions)
    {
        std::vector<QStringView> parts;
        const auto cut = [&](qsizetype from, qsizetype to, const QStringList &divisions) {
            const QStringView region = QStringView(text).sliced(from, to - from);
            std::vector<qsizetype> at { 0 };
            for (const QString &division : divisions) {
                for (qsizetype i = region.indexOf(division, 1, Qt::CaseInsensitive); i >= 0;
                     i = region.indexOf(division, i + 1, Qt::CaseInsensitive))
                    at.push_back(i);
            }
            std::sort(at.begin(), at.end());
            at.erase(std::unique(at.begin(), at.end()), at.end());
            at.push_back(region.size());
            for (std::size_t k = 0; k + 1 < at.size(); ++k) {
                if (at[k + 1] > at[k])
                    parts.push_back(region.sliced(at[k], at[k + 1] - at[k]));
            }
        };
        cut(0, firstStart, headerDivisions);
        cut(lastEnd, text.size(), footerDivisions);
        return parts;
    }

    // The tags of the first article, in order, that every article holds. Each one looked for
    // reads every article: only the first few are tried, so that a post of many distinct tags
    // takes time in proportion to the pages.
    QStringList TagsEveryArticleHolds(const PlannedArticles &articles, const Board &b)
    {
        const PageMarkup &first = b.pages.front();
        QStringList tags;
        QSet<QString> tried;
        for (const MarkupTag &tag : first.tags()) {
            if (tried.size() >= MaxKeyWordTagsTried)
                break;
            if (tag.start < articles.starts.front().front() || tag.end > articles.ends.front().front())
                continue;
            const QString raw = first.text().sliced(tag.start, tag.end - tag.start);
            if (!MayDivide(tag.lower) || tag.varies || tried.contains(tag.lower))
                continue;
            tried.insert(tag.lower);
            bool everywhere = true;
            for (std::size_t p = 0; p < b.pages.size() && everywhere; ++p) {
                for (const QString &text : articles.texts[p])
                    everywhere = everywhere && text.contains(raw, Qt::CaseInsensitive);
            }
            if (everywhere)
                tags << raw;
        }
        return tags;
    }

} // namespace

PlannedArticles PlanArticles(const Plan &plan, const Board &b, TypeDraft &draft)
{
    QSet<QString> held;
    const std::vector<qsizetype> lastEnds = LastPostEnds(plan, b, held);
    const QString below = BelowLastPost(b, lastEnds, held);
    bool belowUsed = false;
    PlannedArticles articles = ArticleRanges(plan, b, lastEnds, below, belowUsed);
    DraftDivisions(plan, b, articles, below, belowUsed, draft);
    draft.quoted = DivisionInQuote(plan, b, articles, draft);
    ArticleTexts(b, draft, articles);
    return articles;
}

std::optional<std::pair<QString, qint16>> DateKeyWord(
    const PlannedArticles &articles, const Board &b, const TypeDraft &draft)
{
    const auto [common, datesFirst] = TextInFrontOfDates(articles, b);
    const std::array<qint16, 2> positions
        = datesFirst ? std::array<qint16, 2> { 0, 1 } : std::array<qint16, 2> { 1, 0 };
    for (const QString &keyWord : DateKeyWordCandidates(LastLine(common), draft)) {
        for (const qint16 position : positions) {
            if (ReadsEveryDate(keyWord, position, articles, b))
                return std::make_pair(keyWord, position);
        }
    }
    return std::nullopt;
}

std::optional<QStringList> ArticleKeyWords(
    const PlannedArticles &articles, const Board &b, const TypeDraft &draft, const QString &dateKeyWord)
{
    std::vector<QStringView> others;
    for (std::size_t p = 0; p < b.pages.size(); ++p) {
        const std::vector<QStringView> parts
            = OtherParts(b.pages[p].text(), articles.starts[p].front(), articles.ends[p].back(),
                { draft.above, draft.between, draft.below }, { draft.between, draft.below });
        others.insert(others.end(), parts.begin(), parts.end());
    }
    const auto holds = [](QStringView part, const QStringList &keyWords) {
        return std::all_of(keyWords.begin(), keyWords.end(),
            [&](const QString &k) { return part.contains(k, Qt::CaseInsensitive); });
    };
    // Every article holds the date keyword and the tags tried; no other part may hold them all.
    const auto marksOnlyArticles = [&](const QStringList &keyWords) {
        return std::none_of(others.begin(), others.end(), [&](QStringView o) { return holds(o, keyWords); });
    };
    if (marksOnlyArticles({ dateKeyWord }))
        return QStringList { dateKeyWord };
    const QStringList tags = TagsEveryArticleHolds(articles, b);
    for (const QString &tag : tags) {
        if (marksOnlyArticles({ tag }))
            return QStringList { tag };
    }
    for (const QString &tag : tags) {
        if (marksOnlyArticles({ dateKeyWord, tag }))
            return QStringList { dateKeyWord, tag };
    }
    return std::nullopt;
}

QString DateField(QStringView line)
{
    const qsizetype close = line.indexOf(u'>');
    const qsizetype open = line.indexOf(u'<');
    if (close >= 0 && (open < 0 || close < open))
        line = line.sliced(close + 1); // a tag cut in two

    struct Token
    {
        QStringView text;
        bool tag;
    };
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < line.size();) {
        const bool tag = line[i] == u'<';
        qsizetype end = line.indexOf(tag ? u'>' : u'<', i);
        end = end < 0 ? line.size() : end + (tag ? 1 : 0);
        tokens.push_back({ line.sliced(i, end - i), tag });
        i = end;
    }
    // Tags that open a field; closing tags and line-like breaks end the one before.
    const auto opens = [](const Token &t) {
        const QString lower = t.text.toString().toCaseFolded();
        const QStringView name = TagName(lower);
        return t.tag && !name.startsWith(u'/') && name != u"br" && name != u"p" && name != u"hr";
    };
    const auto isLabel = [](const Token &t) {
        return !t.tag && std::any_of(t.text.begin(), t.text.end(), [](QChar c) { return c.isLetter(); });
    };

    // The label nearest the date; without one, the text that ends the line.
    auto k = qsizetype(tokens.size());
    const auto label = std::find_if(tokens.rbegin(), tokens.rend(), isLabel);
    if (label != tokens.rend()) {
        k = qsizetype(tokens.rend() - label) - 1;
    } else {
        while (k > 0 && !tokens[std::size_t(k - 1)].tag)
            --k;
    }
    // With the opening tags in front of it, blanks between them crossed.
    while (k > 0) {
        if (opens(tokens[std::size_t(k - 1)]))
            --k;
        else if (k > 1 && !tokens[std::size_t(k - 1)].tag && IsBlank(tokens[std::size_t(k - 1)].text)
            && opens(tokens[std::size_t(k - 2)]))
            k -= 2;
        else
            break;
    }
    if (k >= qsizetype(tokens.size()))
        return QString();
    const qsizetype from = tokens[std::size_t(k)].text.data() - line.data();
    return TrimLeadingAsciiBlanks(line.sliced(from)).toString();
}

} // namespace typeguess
