#include "articles.h"

#include "foldedsearch.h"
#include "parallel.h"
#include "postdate.h"
#include "stringhelpers.h"

#include <model/numbers.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::Literals::StringLiterals;

// The cutter walks the page through a window of 1000 characters, grown 1000 at a time; a part
// ends at the first division text that lies wholly inside it. Where the window ends decides
// where parts end, when a quotation scan fails and what a stopped scan leaves in the footer,
// so the cutter keeps those effects exactly (tst_articles checks it against a plain windowed
// cutter). The window is a pair of positions; each text is searched once, ahead of the
// window, and later searches are look-ups, so cutting takes time in proportion to the page.
//
// The searches run on the thread pool a stretch at a time; the walk, which alone decides where
// parts end, runs on one thread; each article's text, date and byte count are made on the pool
// last, unless the walk needs the date to know whether to go on. Articles share the page's
// characters, or, when the page's bytes are given, the page's bytes: the parts follow one another
// from the page's start, so the byte counts of those before an article say where it begins.

namespace {

constexpr qsizetype WindowChars = 1000; // the first window, and every extension of it
constexpr qsizetype TopUpAtOrBelow = 500; // a part starting with this little left tops it up
constexpr int LastQuotationPass = 100; // passes are counted from 0; one more overflows
constexpr qsizetype ReadBackArticles = 10;

const QString QuoteTagTail = u"blockquote>"_s;
const QString QuoteOpen = u"<blockquote>"_s;
const QString QuoteClose = u"</blockquote>"_s;

void AppendOverflowLines(BindContext &ctx)
{
    ctx.appendLine(u"　★入力ファイルの分析中に、処理がオーバーフローしました。"_s);
    ctx.appendLine(u"　★入力ファイルの HTML 記述が、文法的に誤っている可能性があります。"_s);
    ctx.appendLine(u"　★この入力ファイルを扱えません。"_s);
}

void AppendErrorLines(BindContext &ctx)
{
    ctx.appendLine(u"　★入力ファイルからの記事の切り出し中に、エラーが発生しています。"_s);
    ctx.appendLine(u"　★[ BBS の設定 ] ウィンドウで BBS のタイプを正しく選択するか、あるいは"_s);
    ctx.appendLine(u"　★[ BBS タイプの設定 ] ウィンドウで、BBS タイプの設定を正しく行なってください。"_s);
}

// Texts are searched ahead of the window in stretches, each cut into pieces that are searched
// in parallel. A cut that may stop early (reading back an output file without serial files
// stops after a few articles) begins with a small stretch and doubles it; one that reads every
// article searches the whole page in one go, on every core.
constexpr qsizetype FirstStretch = 64 * 1024;
constexpr qsizetype LongestStretch = 4 * 1024 * 1024;
// Articles made on the pool in batches of this many.
constexpr qsizetype ArticleBatch = 256;

// Where one needle begins in the page, letter case disregarded. Every start in a searched
// stretch is listed; look-ups only see those that end inside the window. Starts in front of the
// window are dropped.
class Occurrences
{
public:
    Occurrences(QStringView page, const QString &needle)
        : m_page(page)
        , m_matcher(needle)
        , m_length(needle.size())
    {
    }

    // The starts in [from, to), in order; safe to run for several stretches at once.
    std::vector<qsizetype> search(qsizetype from, qsizetype to) const
    {
        std::vector<qsizetype> starts;
        const QStringView view = m_page.first(std::min(m_page.size(), to + m_length - 1));
        for (qsizetype hit = m_matcher.indexIn(view, from); hit >= 0 && hit < to;
             hit = m_matcher.indexIn(view, hit + 1))
            starts.push_back(hit);
        return starts;
    }

    void append(const std::vector<qsizetype> &starts)
    {
        m_starts.insert(m_starts.end(), starts.begin(), starts.end());
    }

    // The first start at or after from whose occurrence ends at or before limit, -1 when none.
    // Look-ups go from the window's start, which only moves on: the start sought is nearly always
    // one of the first few left, so they are stepped over before the rest is halved.
    qsizetype firstFrom(qsizetype from, qsizetype limit) const
    {
        auto it = m_starts.begin() + qsizetype(m_front);
        for (int step = 0; it != m_starts.end() && *it < from; ++it) {
            if (++step == 8) {
                it = std::lower_bound(it, m_starts.end(), from);
                break;
            }
        }
        return it == m_starts.end() || *it + m_length > limit ? -1 : *it;
    }

    // The starts listed and not dropped.
    std::size_t count() const { return m_starts.size() - m_front; }

    void dropBefore(qsizetype position)
    {
        while (m_front < m_starts.size() && m_starts[m_front] < position)
            ++m_front;
    }

private:
    QStringView m_page;
    FoldedMatcher m_matcher;
    qsizetype m_length;
    std::vector<qsizetype> m_starts;
    std::size_t m_front = 0; // the starts in front of it are dropped
};

// An article whose text, date and size are made after the walk.
struct PendingArticle
{
    qsizetype record;
    qsizetype part;
    qsizetype start;
    qsizetype end;
    bool first;
};

class ArticleCutter
{
public:
    ArticleCutter(const SharedText &page, const BbsTypeRecord &type, const QString &makeSerial,
        ArticleSource source, const std::optional<QString> &reference, const TextCodec &codec,
        qsizetype pieceChars, const SharedBytes &pageBytes)
        : m_pageText(page)
        , m_page(m_pageText.view())
        , m_pageBytes(pageBytes)
        , m_type(type)
        , m_makeSerial(makeSerial)
        , m_source(source)
        , m_reference(reference)
        , m_dateReader(type.TimeKeyWord, type.TimePosition)
        , m_codec(codec)
        , m_piece(std::max<qsizetype>(pieceChars, 1))
    {
        const bool readsAll = source == ArticleSource::InputPage
            ? !reference
            : OutputReadBackOf(makeSerial) == OutputReadBack::All;
        if (readsAll)
            m_stretch = std::max(m_page.size(), FirstStretch);
    }

    PageCut run();

private:
    enum class ScanEnd { Found, Overflow, Error };

    bool prepare();
    void walk();
    bool restEmpty() const { return m_windowEnd >= m_page.size(); }
    void extendWindow();
    void searchUpTo(qsizetype to);
    qsizetype findNextDivision(qsizetype after) const;
    ScanEnd quotationScan(qsizetype &end);
    bool quoteTagAt(qsizetype position, const QString &tag) const;
    bool isArticle(qsizetype start, qsizetype end) const;
    bool takeArticle(qsizetype start, qsizetype end);
    SharedText articleText(qsizetype start, qsizetype end, bool first) const;
    void makePendingArticles();
    void holdPageBytes();
    void keepOrCopyPage();

    SharedText m_pageText;
    QStringView m_page;
    SharedBytes m_pageBytes; // what m_page was decoded from, when given
    const BbsTypeRecord &m_type;
    QString m_makeSerial;
    ArticleSource m_source;
    std::optional<QString> m_reference;
    PostDateReader m_dateReader;
    const TextCodec &m_codec;
    BindContext m_log;
    PageCut m_cut;

    // Positions in the page: the window is [m_windowStart, m_windowEnd), the rest follows it.
    qsizetype m_windowStart = 0;
    qsizetype m_windowEnd = 0;

    // Every needle searched: the distinct non-empty division texts, then "blockquote>" when
    // quotations are checked, then the non-empty keywords.
    std::vector<Occurrences> m_needles;
    qsizetype m_piece; // characters searched by one job
    qsizetype m_searchedTo = 0; // every start in front of it is listed
    qsizetype m_stretch = FirstStretch;
    std::vector<std::size_t> m_setBeforeFirst; // D1, D2, D3
    std::vector<std::size_t> m_setAfterFirst; // D2, D3
    std::optional<std::size_t> m_quoteTag;
    std::vector<std::size_t> m_keyWords;

    qsizetype m_found = 0;
    bool m_seen = false;
    std::vector<PendingArticle> m_pending;
    std::vector<qsizetype> m_partOfRecord; // each record's part, -1 for a placeholder
    // Where the first article stands in the page: its text has its division swapped.
    struct
    {
        qsizetype start = 0;
        qsizetype end = 0;
    } m_first;
    qsizetype m_leadEnd = 0; // the lead is the page up to here: its parts come first, one after another
    QString m_tail;
};

void ArticleCutter::extendWindow()
{
    m_windowEnd = std::min(m_windowEnd + WindowChars, m_page.size());
    searchUpTo(m_windowEnd);
}

void ArticleCutter::searchUpTo(qsizetype to)
{
    if (to <= m_searchedTo)
        return;
    const qsizetype from = m_searchedTo;
    const qsizetype until = std::min(m_page.size(), std::max(to, from + m_stretch));
    m_stretch = std::max(m_stretch, std::min(2 * m_stretch, LongestStretch));
    const qsizetype pieces = (until - from + m_piece - 1) / m_piece;
    const qsizetype jobs = pieces * qsizetype(m_needles.size());
    std::vector<std::vector<qsizetype>> found(static_cast<std::size_t>(jobs));
    const auto search = [&](qsizetype job) {
        const qsizetype piece = job % pieces;
        const qsizetype a = from + piece * m_piece;
        found[std::size_t(job)]
            = m_needles[std::size_t(job / pieces)].search(a, std::min(until, a + m_piece));
    };
    // A stretch of one piece (a page of a few pages' worth, which the bind cuts beside other
    // pages anyway) is searched on this thread: handing its few jobs to the pool costs more.
    if (pieces == 1) {
        for (qsizetype job = 0; job < jobs; ++job)
            search(job);
    } else {
        RunParallel(jobs, search);
    }
    for (qsizetype job = 0; job < jobs; ++job)
        m_needles[std::size_t(job / pieces)].append(found[std::size_t(job)]);
    m_searchedTo = until;
}

// The first position after `after` where a division text of the current set begins inside
// the window, -1 when there is none. The above-first division only counts until the first
// article has been found.
qsizetype ArticleCutter::findNextDivision(qsizetype after) const
{
    qsizetype best = -1;
    for (const std::size_t i : m_found == 0 ? m_setBeforeFirst : m_setAfterFirst) {
        const qsizetype hit = m_needles[i].firstFrom(after + 1, m_windowEnd);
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
    const Occurrences &quotes = m_needles[*m_quoteTag];
    qsizetype quote = quotes.firstFrom(m_windowStart, m_windowEnd);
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

        end = findNextDivision(quote);
        qsizetype next = quotes.firstFrom(quote + 1, m_windowEnd);
        // Only an open quotation grows the window; with a negative depth and no further tag
        // in the window the next pass reports the error.
        if (depth >= 1 && (end < 0 || next < 0)) {
            extendWindow();
            if (next < 0) {
                next = quotes.firstFrom(quote + 1, m_windowEnd);
                while (next < 0 && !restEmpty()) {
                    extendWindow();
                    next = quotes.firstFrom(quote + 1, m_windowEnd);
                }
            }
        }
        quote = next;
    }
}

// Every keyword must occur in the part; a type without keywords makes every part an article.
bool ArticleCutter::isArticle(qsizetype start, qsizetype end) const
{
    return std::all_of(m_keyWords.begin(), m_keyWords.end(),
        [&](std::size_t k) { return m_needles[k].firstFrom(start, end) >= 0; });
}

// The text of an article, a stretch of the page; the first article of a page opens with the
// between-articles division instead of the one above it, in a text of its own.
SharedText ArticleCutter::articleText(qsizetype start, qsizetype end, bool first) const
{
    if (first)
        return SharedText(SwapPrefix(
            m_page.sliced(start, end - start), m_type.ArticleDivision[0], m_type.ArticleDivision[1]));
    return m_pageText.sliced(start, end - start);
}

// The article at [start, end) of the page, just recognised; false when the walk stops at it.
// A stop leaves the record just appended as a placeholder.
bool ArticleCutter::takeArticle(qsizetype start, qsizetype end)
{
    QList<ArticleRecord> &articles = m_cut.articles;
    articles.append(ArticleRecord());
    m_partOfRecord.push_back(-1);
    ++m_found;
    if (m_source == ArticleSource::OutputFile) {
        const OutputReadBack readBack = OutputReadBackOf(m_makeSerial);
        if (readBack == OutputReadBack::None
            || (readBack == OutputReadBack::Newest && m_found > ReadBackArticles)) {
            m_tail = m_page.sliced(m_windowStart, m_windowEnd - m_windowStart).toString();
            return false;
        }
    }
    if (m_reference) {
        SharedText text = articleText(start, end, m_found == 1);
        QString key = m_dateReader.read(text.view());
        if (key.compare(*m_reference, Qt::CaseSensitive) < 0)
            return false;
        const qint64 bytes = m_codec.byteLength(text.view());
        articles.last() = ArticleRecord { std::move(key), std::move(text), bytes };
        m_cut.partBytes.push_back(bytes);
    } else {
        m_pending.push_back(
            { articles.size() - 1, qsizetype(m_cut.partBytes.size()), start, end, m_found == 1 });
        m_cut.partBytes.push_back(0);
    }
    m_partOfRecord.back() = qsizetype(m_cut.partBytes.size()) - 1;
    if (m_found == 1)
        m_first = { start, end };
    m_seen = true;
    return true;
}

void ArticleCutter::makePendingArticles()
{
    ArticleRecord *const records = m_cut.articles.data();
    qint64 *const partBytes = m_cut.partBytes.data();
    const qsizetype batches = (qsizetype(m_pending.size()) + ArticleBatch - 1) / ArticleBatch;
    RunParallel(batches, [&](qsizetype batch) {
        const qsizetype last = std::min(qsizetype(m_pending.size()), (batch + 1) * ArticleBatch);
        for (qsizetype i = batch * ArticleBatch; i < last; ++i) {
            const PendingArticle &p = m_pending[std::size_t(i)];
            SharedText text = articleText(p.start, p.end, p.first);
            QString key = m_dateReader.read(text.view());
            const qint64 bytes = m_codec.byteLength(text.view());
            records[p.record] = ArticleRecord { std::move(key), std::move(text), bytes };
            partBytes[p.part] = bytes;
        }
    });
    m_pending.clear();
}

// The articles that are stretches of the page become the same stretches of its bytes, and the
// lead a copy, so that the page's text can go once it is cut.
void ArticleCutter::holdPageBytes()
{
    const std::vector<qint64> &partBytes = m_cut.partBytes;
    std::vector<qint64> startOf(partBytes.size());
    // The first article's part counts its bytes in the page, not those of its text.
    const qsizetype firstPart = m_found > 0 ? m_partOfRecord.front() : -1;
    qint64 at = 0;
    for (std::size_t k = 0; k < partBytes.size(); ++k) {
        startOf[k] = at;
        at += qsizetype(k) == firstPart
            ? m_codec.byteLength(m_page.sliced(m_first.start, m_first.end - m_first.start))
            : partBytes[k];
    }
    // Bytes that do not decode to the page (never from the bind) would misplace every stretch.
    if (at > m_pageBytes.size())
        return;
    ArticleRecord *const records = m_cut.articles.data();
    for (qsizetype i = 0; i < m_cut.articles.size(); ++i) {
        ArticleRecord &r = records[i];
        const qsizetype part = m_partOfRecord[std::size_t(i)];
        if (part < 0 || !r.Text.sharesPageWith(m_pageText))
            continue;
        r.Bytes = m_pageBytes.sliced(startOf[std::size_t(part)], r.textBytes);
        r.textChars = r.Text.size();
        r.Text = SharedText();
    }
    m_cut.lead = m_cut.lead.copied();
}

// Articles and a lead that cover little of the page (a read-back that stopped early, an input page
// mostly older than the output file) take copies of their texts (or bytes), so that the page need
// not be kept.
void ArticleCutter::keepOrCopyPage()
{
    qsizetype sharedText = 0;
    qsizetype sharedBytes = 0;
    for (const ArticleRecord &r : std::as_const(m_cut.articles)) {
        sharedText += r.Text.sharesPageWith(m_pageText) ? r.Text.size() : 0;
        sharedBytes += r.Bytes.sharesPageWith(m_pageBytes) ? r.Bytes.size() : 0;
    }
    const qsizetype lead = m_cut.lead.sharesPageWith(m_pageText) ? m_cut.lead.size() : 0;
    const bool keepText = 2 * (sharedText + lead) >= m_page.size();
    const bool keepBytes = 2 * sharedBytes >= m_pageBytes.size();
    for (ArticleRecord &r : m_cut.articles) {
        if (!keepText && r.Text.sharesPageWith(m_pageText))
            r.Text = r.Text.copied();
        if (!keepBytes && r.Bytes.sharesPageWith(m_pageBytes))
            r.Bytes = r.Bytes.copied();
    }
    if (!keepText && lead > 0)
        m_cut.lead = m_cut.lead.copied();
}

bool ArticleCutter::prepare()
{
    const QStringList &divisions = m_type.ArticleDivision;
    if (divisions.size() < 3) {
        AppendErrorLines(m_log);
        m_cut.outcome = ExtractOutcome::Error;
        return false;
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
            listOf[d] = qsizetype(m_needles.size());
            m_needles.emplace_back(m_page, divisions[d]);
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
    if (ChecksQuotations(m_type)) {
        m_quoteTag = m_needles.size();
        m_needles.emplace_back(m_page, QuoteTagTail);
    }
    // An empty keyword (a hand-edited type list) is in every part.
    for (const QString &k : m_type.ArticleKeyWord) {
        if (!k.isEmpty()) {
            m_keyWords.push_back(m_needles.size());
            m_needles.emplace_back(m_page, k);
        }
    }
    return true;
}

void ArticleCutter::walk()
{
    extendWindow();
    // A page searched whole in one go says how many parts it can have at most: the lists of a
    // long output file are made once, not grown (and copied) again and again.
    if (m_searchedTo == m_page.size()) {
        std::size_t parts = 1;
        for (const std::size_t i : m_setBeforeFirst)
            parts += m_needles[i].count();
        m_cut.articles.reserve(qsizetype(parts));
        m_cut.partBytes.reserve(parts);
        m_partOfRecord.reserve(parts);
        m_pending.reserve(parts);
    }
    for (;;) {
        if (!restEmpty() && m_windowEnd - m_windowStart <= TopUpAtOrBelow)
            extendWindow();

        qsizetype end;
        for (;;) {
            end = findNextDivision(m_windowStart);
            if (end >= 0 && m_quoteTag) {
                const ScanEnd scan = quotationScan(end);
                if (scan == ScanEnd::Overflow) {
                    AppendOverflowLines(m_log);
                    m_cut.outcome = ExtractOutcome::Overflow;
                    return;
                }
                if (scan == ScanEnd::Error) {
                    AppendErrorLines(m_log);
                    m_cut.outcome = ExtractOutcome::Error;
                    return;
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

        if (isArticle(m_windowStart, end)) {
            if (!takeArticle(m_windowStart, end))
                return;
        } else {
            const QStringView part = m_page.sliced(m_windowStart, end - m_windowStart);
            if (m_seen)
                m_tail += part;
            else
                m_leadEnd = end;
            m_cut.partBytes.push_back(m_codec.byteLength(part));
        }

        if (end >= m_windowEnd)
            return;
        m_windowStart = end;
        for (Occurrences &o : m_needles)
            o.dropBefore(m_windowStart);
    }
}

PageCut ArticleCutter::run()
{
    if (!prepare()) {
        m_cut.log = m_log.ResultLog;
        return std::move(m_cut);
    }
    m_cut.started = true;
    walk();
    makePendingArticles();
    if (m_cut.outcome == ExtractOutcome::Done) {
        m_tail += m_page.sliced(m_windowEnd);
        // The lead shares the page's characters too: a page without any division is all lead.
        m_cut.lead = m_pageText.sliced(0, m_leadEnd);
        m_cut.tail = std::move(m_tail);
    }
    if (!m_pageBytes.isEmpty())
        holdPageBytes();
    keepOrCopyPage();
    // Pages are cut ahead of being applied, and every page's list waits beside every other's:
    // what their growth left spare would be held until then. A list made to the page's count
    // of divisions has little spare, and is not copied for it.
    if (m_cut.articles.capacity() - m_cut.articles.size() > m_cut.articles.size() / 16)
        m_cut.articles.squeeze();
    if (m_cut.partBytes.capacity() - m_cut.partBytes.size() > m_cut.partBytes.size() / 16)
        m_cut.partBytes.shrink_to_fit();
    m_cut.log = m_log.ResultLog;
    return std::move(m_cut);
}

qint64 FloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void ShowProgress(BindContext &ctx, qint64 consumed, qint64 weight, int start, int end)
{
    // A page without weight (the caller never passes one) leaves the bar where it started.
    if (weight <= 0) {
        ctx.setProgress(start);
        return;
    }
    const qint64 span = qint64(end) - start;
    ctx.setProgress(int(start + FloorDiv(consumed * span, weight)));
}

} // namespace

std::optional<QString> ReadBackReference(const QList<ArticleRecord> &outputArticles)
{
    if (outputArticles.isEmpty())
        return std::nullopt;
    return outputArticles.at(std::min(outputArticles.size(), ReadBackArticles) - 1).DateKey;
}

PageCut CutPage(const SharedText &page, const BbsTypeRecord &type, const QString &makeSerial,
    ArticleSource source, const std::optional<QString> &reference, const TextCodec &codec,
    const SharedBytes &pageBytes)
{
    return CutPageInPieces(page, type, makeSerial, source, reference, codec, SearchPieceChars, pageBytes);
}

PageCut CutPageInPieces(const SharedText &page, const BbsTypeRecord &type, const QString &makeSerial,
    ArticleSource source, const std::optional<QString> &reference, const TextCodec &codec,
    qsizetype pieceChars, const SharedBytes &pageBytes)
{
    return ArticleCutter(page, type, makeSerial, source,
        source == ArticleSource::InputPage ? reference : std::nullopt, codec, pieceChars, pageBytes)
        .run();
}

void ApplyPageCut(BindContext &ctx, BoardBindState &state, PageCut &&cut, ArticleSource source,
    qint64 weightBytes, int progressStart, int progressEnd)
{
    if (cut.started)
        ctx.setProgress(progressStart);
    qint64 consumed = 0;
    for (const qint64 bytes : cut.partBytes) {
        consumed = std::min(consumed + bytes, weightBytes);
        ShowProgress(ctx, consumed, weightBytes, progressStart, progressEnd);
    }
    ctx.ResultLog += cut.log;
    (source == ArticleSource::OutputFile ? state.OutputArticles : state.NewArticles)
        .append(std::move(cut.articles));
    if (cut.outcome != ExtractOutcome::Done)
        return;
    if (state.PageHeader.isEmpty())
        state.PageHeader = std::move(cut.lead);
    if (state.PageFooter.isEmpty())
        state.PageFooter = std::move(cut.tail);
    ctx.setProgress(progressEnd);
}
