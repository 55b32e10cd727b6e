#include "articles.h"

#include "postdate.h"
#include "texthelpers.h"

#include <model/cp932.h>
#include <model/numbers.h>

#include <QStringMatcher>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

// The cutter walks the page through a window that starts at 1000 characters, is topped up
// and grown 1000 at a time and loses each part from its front. A part ends at the first
// division text that lies wholly inside the window, so a division or a quotation tag that
// straddles the window's end only counts once the window has grown. Those window effects
// decide where parts end, when a quotation scan fails and what a stopped scan leaves in the
// footer: they are part of what a bind writes, so the cutter keeps every one of them
// (tests/bind/tst_articles.cpp checks it against a plain windowed cutter). The window is only
// a pair of positions into the page, and every text is searched once: the occurrences of each
// division text and of "blockquote>" are collected as the window's end moves on, and all later
// searches are look-ups in those lists. Cutting a page therefore takes time in proportion to
// its length.

namespace {

constexpr qsizetype WindowChars = 1000; // the first window, and every extension of it
constexpr qsizetype TopUpAtOrBelow = 500; // a part starting with this little left tops it up
constexpr int LastQuotationPass = 100; // passes are counted from 0; one more overflows
constexpr qsizetype ReadBackArticles = 10;

const QString QuoteTagTail = QStringLiteral("blockquote>");
const QString QuoteOpen = QStringLiteral("<blockquote>");
const QString QuoteClose = QStringLiteral("</blockquote>");

void AppendOverflowLines(BindContext &ctx)
{
    ctx.appendLine(QStringLiteral("　★入力ファイルの分析中に、処理がオーバーフローしました。"));
    ctx.appendLine(QStringLiteral("　★入力ファイルの HTML 記述が、文法的に誤っている可能性があります。"));
    ctx.appendLine(QStringLiteral("　★この入力ファイルを扱えません。"));
}

void AppendErrorLines(BindContext &ctx)
{
    ctx.appendLine(QStringLiteral("　★入力ファイルからの記事の切り出し中に、エラーが発生しています。"));
    ctx.appendLine(QStringLiteral("　★[ BBS の設定 ] ウィンドウで BBS のタイプを正しく選択するか、あるいは"));
    ctx.appendLine(
        QStringLiteral("　★[ BBS タイプの設定 ] ウィンドウで、BBS タイプの設定を正しく行なってください。"));
}

// Where one needle begins in the page, letter case disregarded, as far as the window reaches:
// only occurrences that end inside the window are listed. Each page position is tried once,
// however often the window grows; occurrences in front of the window are dropped.
class Occurrences
{
public:
    Occurrences(QStringView page, const QString &needle)
        : m_page(page)
        , m_matcher(needle, Qt::CaseInsensitive)
        , m_length(needle.size())
    {
    }

    void reach(qsizetype windowEnd)
    {
        const QStringView window = m_page.first(windowEnd);
        for (qsizetype hit = m_matcher.indexIn(window, m_nextTry); hit >= 0;
             hit = m_matcher.indexIn(window, m_nextTry)) {
            m_starts.push_back(hit);
            m_nextTry = hit + 1;
        }
        // Every start up to here has been tried; later ones need more window to fit.
        m_nextTry = std::max(m_nextTry, windowEnd - m_length + 1);
    }

    // The first listed occurrence at or after from, -1 when there is none.
    qsizetype firstFrom(qsizetype from) const
    {
        const auto it = std::lower_bound(m_starts.begin(), m_starts.end(), from);
        return it == m_starts.end() ? -1 : *it;
    }

    void dropBefore(qsizetype position)
    {
        while (!m_starts.empty() && m_starts.front() < position)
            m_starts.pop_front();
    }

private:
    QStringView m_page;
    QStringMatcher m_matcher;
    qsizetype m_length;
    qsizetype m_nextTry = 0;
    std::deque<qsizetype> m_starts;
};

qint64 FloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

class ArticleCutter
{
public:
    ArticleCutter(BindContext &ctx, BoardBindState &state, const QString &pageText, const BbsTypeRecord &type,
        const QString &makeSerial, ArticleSource source, qint64 weightBytes, int progressStart,
        int progressEnd)
        : m_ctx(ctx)
        , m_state(state)
        , m_page(pageText)
        , m_type(type)
        , m_makeSerial(makeSerial)
        , m_source(source)
        , m_weight(weightBytes)
        , m_progressStart(progressStart)
        , m_progressEnd(progressEnd)
        , m_dateReader(type.TimeKeyWord, type.TimePosition)
    {
        // An empty keyword (a hand-edited type list) is in every part.
        for (const QString &k : type.ArticleKeyWord) {
            if (!k.isEmpty())
                m_keyWords.emplace_back(k, Qt::CaseInsensitive);
        }
    }

    ExtractOutcome run();

private:
    enum class ScanEnd { Found, Overflow, Error };

    bool restEmpty() const { return m_windowEnd >= m_page.size(); }
    void extendWindow();
    qsizetype FindNextDivision(qsizetype after) const;
    ScanEnd quotationScan(qsizetype &end);
    bool quoteTagAt(qsizetype position, const QString &tag) const;
    bool isArticle(QStringView part) const;
    void showProgress();
    void finish();

    BindContext &m_ctx;
    BoardBindState &m_state;
    QStringView m_page;
    const BbsTypeRecord &m_type;
    QString m_makeSerial;
    ArticleSource m_source;
    qint64 m_weight;
    int m_progressStart;
    int m_progressEnd;
    std::vector<QStringMatcher> m_keyWords;
    PostDateReader m_dateReader;

    // Positions in the page: the window is [m_windowStart, m_windowEnd), the rest follows it.
    qsizetype m_windowStart = 0;
    qsizetype m_windowEnd = 0;

    // One list per distinct non-empty division text; the search sets refer to them by index.
    std::vector<Occurrences> m_divisionTexts;
    std::vector<std::size_t> m_setBeforeFirst; // D1, D2, D3
    std::vector<std::size_t> m_setAfterFirst; // D2, D3
    std::vector<Occurrences> m_quoteTags; // "blockquote>", when quotations are checked

    qsizetype m_found = 0;
    qint64 m_consumed = 0;
    QString m_lead;
    QString m_tail;
};

void ArticleCutter::extendWindow()
{
    m_windowEnd = std::min(m_windowEnd + WindowChars, m_page.size());
    for (Occurrences &o : m_divisionTexts)
        o.reach(m_windowEnd);
    for (Occurrences &o : m_quoteTags)
        o.reach(m_windowEnd);
}

// The first position after `after` where a division text of the current set begins inside
// the window, -1 when there is none. The above-first division only counts until the first
// article has been found.
qsizetype ArticleCutter::FindNextDivision(qsizetype after) const
{
    qsizetype best = -1;
    for (const std::size_t i : m_found == 0 ? m_setBeforeFirst : m_setAfterFirst) {
        const qsizetype hit = m_divisionTexts[i].firstFrom(after + 1);
        if (hit >= 0 && (best < 0 || hit < best))
            best = hit;
    }
    return best;
}

// The tag ends with the "blockquote>" found at position; a tag that would begin in front of
// the window does not count.
bool ArticleCutter::quoteTagAt(qsizetype position, const QString &tag) const
{
    const qsizetype start = position - (tag.size() - QuoteTagTail.size());
    return start >= m_windowStart && m_page.sliced(start, tag.size()).compare(tag, Qt::CaseInsensitive) == 0;
}

// Moves end past division texts that stand inside quoted bodies. Ends with end -1 when the
// window holds no division after the last quotation; the caller then grows the window and
// runs the scan again from the part's start. Such a rerun replays at most 101 passes over
// the occurrence lists and happens once per 1000 characters of growth, so its cost stays in
// proportion to the page.
ArticleCutter::ScanEnd ArticleCutter::quotationScan(qsizetype &end)
{
    const Occurrences &quotes = m_quoteTags.front();
    qsizetype quote = quotes.firstFrom(m_windowStart);
    qsizetype depth = 0;
    for (int passes = 0;; ++passes) {
        // Checked first: a scan that needs another pass overflows even if it would end now.
        if (passes > LastQuotationPass)
            return ScanEnd::Overflow;
        if (depth == 0) {
            if (!(quote >= 0 && end >= 0 && quote <= end))
                return ScanEnd::Found;
        } else if (quote < 0) {
            return ScanEnd::Error;
        }

        if (quoteTagAt(quote, QuoteOpen))
            ++depth;
        else if (quoteTagAt(quote, QuoteClose))
            --depth;

        end = FindNextDivision(quote);
        qsizetype next = quotes.firstFrom(quote + 1);
        // Only an open quotation grows the window; with a negative depth and no further tag
        // in the window the next pass reports the error.
        if (depth >= 1 && (end < 0 || next < 0)) {
            extendWindow();
            if (next < 0) {
                next = quotes.firstFrom(quote + 1);
                while (next < 0 && !restEmpty()) {
                    extendWindow();
                    next = quotes.firstFrom(quote + 1);
                }
            }
        }
        quote = next;
    }
}

// Every keyword must occur in the part; a type without keywords makes every part an article.
bool ArticleCutter::isArticle(QStringView part) const
{
    return std::all_of(m_keyWords.begin(), m_keyWords.end(),
        [part](const QStringMatcher &k) { return k.indexIn(part) >= 0; });
}

void ArticleCutter::showProgress()
{
    // A page without weight (the caller never passes one) leaves the bar where it started.
    if (m_weight <= 0) {
        m_ctx.setProgress(m_progressStart);
        return;
    }
    const qint64 span = qint64(m_progressEnd) - m_progressStart;
    m_ctx.setProgress(int(m_progressStart + FloorDiv(m_consumed * span, m_weight)));
}

void ArticleCutter::finish()
{
    m_tail += m_page.sliced(m_windowEnd);
    if (m_state.PageHeader.isEmpty())
        m_state.PageHeader = m_lead;
    if (m_state.PageFooter.isEmpty())
        m_state.PageFooter = m_tail;
    m_ctx.setProgress(m_progressEnd);
}

ExtractOutcome ArticleCutter::run()
{
    const QStringList &divisions = m_type.ArticleDivision;
    if (divisions.size() < 3) {
        AppendErrorLines(m_ctx);
        return ExtractOutcome::Error;
    }
    // An empty division text (a hand-edited type list) never ends a part.
    std::array<qsizetype, 3> listOf = { -1, -1, -1 };
    for (int d = 0; d < 3; ++d) {
        if (divisions[d].isEmpty())
            continue;
        for (int e = 0; e < d && listOf[d] < 0; ++e) {
            if (listOf[e] >= 0 && divisions[e].compare(divisions[d], Qt::CaseInsensitive) == 0)
                listOf[d] = listOf[e];
        }
        if (listOf[d] < 0) {
            listOf[d] = qsizetype(m_divisionTexts.size());
            m_divisionTexts.emplace_back(m_page, divisions[d]);
        }
    }
    for (int d = 0; d < 3; ++d) {
        if (listOf[d] < 0)
            continue;
        const auto i = std::size_t(listOf[d]);
        auto add = [i](std::vector<std::size_t> &set) {
            if (std::find(set.begin(), set.end(), i) == set.end())
                set.push_back(i);
        };
        add(m_setBeforeFirst);
        if (d > 0)
            add(m_setAfterFirst);
    }
    if (m_type.BqCheck == u"1")
        m_quoteTags.emplace_back(m_page, QuoteTagTail);

    const bool outputFile = m_source == ArticleSource::OutputFile;
    QList<ArticleRecord> &articles = outputFile ? m_state.OutputArticles : m_state.NewArticles;
    const double serialValue = ParseLeadingNumber(m_makeSerial);
    const bool readAllOutput = serialValue == 1;
    const bool readTenOutput = serialValue == 0;
    const bool haveReference = !outputFile && !m_state.OutputArticles.isEmpty();
    const QString reference = haveReference
        ? m_state.OutputArticles.at(std::min(m_state.OutputArticles.size(), ReadBackArticles) - 1).DateKey
        : QString();

    m_ctx.setProgress(m_progressStart);
    extendWindow();
    bool seen = false;
    for (;;) {
        if (!restEmpty() && m_windowEnd - m_windowStart <= TopUpAtOrBelow)
            extendWindow();

        qsizetype end;
        for (;;) {
            end = FindNextDivision(m_windowStart);
            if (end >= 0 && !m_quoteTags.empty()) {
                switch (quotationScan(end)) {
                case ScanEnd::Found:
                    break;
                case ScanEnd::Overflow:
                    AppendOverflowLines(m_ctx);
                    return ExtractOutcome::Overflow;
                case ScanEnd::Error:
                    AppendErrorLines(m_ctx);
                    return ExtractOutcome::Error;
                }
            }
            if (end >= 0)
                break;
            if (restEmpty()) {
                end = m_windowEnd; // the part runs to the end of the page
                break;
            }
            extendWindow();
        }

        const QStringView partView = m_page.sliced(m_windowStart, end - m_windowStart);
        qsizetype partBytes;
        if (isArticle(partView)) {
            articles.append(ArticleRecord());
            ++m_found;
            // A stop leaves the record just appended as a placeholder.
            if (outputFile && !readAllOutput && (!readTenOutput || m_found > ReadBackArticles)) {
                m_tail = m_page.sliced(m_windowStart, m_windowEnd - m_windowStart).toString();
                break;
            }
            QString part = partView.toString();
            if (m_found == 1)
                part = SwapPrefix(part, divisions[0], divisions[1]);
            QString key = m_dateReader.read(part);
            if (haveReference && key.compare(reference, Qt::CaseSensitive) < 0)
                break;
            partBytes = Cp932::byteLength(part);
            articles.last() = ArticleRecord { std::move(key), std::move(part), partBytes };
            seen = true;
        } else {
            (seen ? m_tail : m_lead) += partView;
            partBytes = Cp932::byteLength(partView);
        }

        m_consumed = std::min(m_consumed + partBytes, m_weight);
        showProgress();

        if (end >= m_windowEnd)
            break;
        m_windowStart = end;
        for (Occurrences &o : m_divisionTexts)
            o.dropBefore(m_windowStart);
        for (Occurrences &o : m_quoteTags)
            o.dropBefore(m_windowStart);
    }
    finish();
    return ExtractOutcome::Done;
}

} // namespace

ExtractOutcome ExtractArticles(BindContext &ctx, BoardBindState &state, const QString &pageText,
    const BbsTypeRecord &type, const QString &makeSerial, ArticleSource source, qint64 weightBytes,
    int progressStart, int progressEnd)
{
    return ArticleCutter(
        ctx, state, pageText, type, makeSerial, source, weightBytes, progressStart, progressEnd)
        .run();
}
