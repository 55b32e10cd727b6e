// Article cutting: the cutter against a plain, slow version of the same windowed cut on many
// random pages, a table of page shapes, the quotation-scan limits, the read-back stops and
// the real saved pages.

#include "../support/extractarticles.h"
#include "../support/testfiles.h"

#include <bind/articles.h>
#include <bind/postdate.h>
#include <bind/stringhelpers.h>
#include <model/cp932.h>
#include <model/numbers.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(BbsTypeRecord)
Q_DECLARE_METATYPE(ArticleRecord)
Q_DECLARE_METATYPE(ExtractOutcome)
Q_DECLARE_METATYPE(ArticleSource)
Q_DECLARE_METATYPE(TextEncoding)

namespace {

const QString Hr = u"<hr>"_s;
// The key expected for an article whose text came out empty. It is not the same as the null key of
// a placeholder record, which the tables write as QString().
const QString Empty = QString::fromLatin1(EmptyDateKey);

// Compared with the log character by character, so a change of wording in the cutter's messages
// has to be made here too.
QStringList OverflowLines()
{
    return { u"　★入力ファイルの分析中に、処理がオーバーフローしました。"_s,
        u"　★入力ファイルの HTML 記述が、文法的に誤っている可能性があります。"_s,
        u"　★この入力ファイルを扱えません。"_s };
}

QStringList ErrorLines()
{
    return { u"　★入力ファイルからの記事の切り出し中に、エラーが発生しています。"_s,
        u"　★[ BBS の設定 ] ウィンドウで BBS のタイプを正しく選択するか、あるいは"_s,
        u"　★[ BBS タイプの設定 ] ウィンドウで、BBS タイプの設定を正しく行なってください。"_s };
}

// Every line ends in CR LF, the last one included, and an empty list gives an empty log.
QString Log(const QStringList &lines)
{
    QString log;
    for (const QString &line : lines)
        log += line + u"\r\n"_s;
    return log;
}

// The defaults fit the dates that Date() writes. The division list may have any length, since a
// list with fewer than three texts is a case under test.
BbsTypeRecord Type(const QStringList &divisions, const QStringList &keywords, const QString &bqCheck,
    const QString &timeKeyWord = u"投稿日："_s, qint16 timePosition = 0)
{
    BbsTypeRecord t;
    t.TypeName = u"test"_s;
    t.ArticleDivision = divisions;
    t.ArticleKeyWord = keywords;
    t.BqCheck = bqCheck;
    t.TimeKeyWord = timeKeyWord;
    t.TimePosition = timePosition;
    return t;
}

// Three "<hr>" divisions, the date keyword as the only keyword.
BbsTypeRecord HrType(const QString &bqCheck = u"1"_s)
{
    return Type({ Hr, Hr, Hr }, { u"投稿日："_s }, bqCheck);
}

// A readable date whose key ends in the given minute and second.
QString Date(int minute, int second = 0)
{
    // 26 characters, or 34 bytes in CP932; with "<hr>" in front 30 characters and 38 bytes.
    // Several tests below count on these lengths when they place a text at a given offset.
    return u"投稿日：99/01/23(土)12時%1分%2秒 x"_s.arg(minute, 2, 10, QChar(u'0'))
        .arg(second, 2, 10, QChar(u'0'));
}

// The key that Date() with the same arguments is read as: Date(1) gives 19990123120100. A higher
// minute is a newer article, and keys compare correctly as plain strings because each field has a
// fixed width.
QString Key(int minute, int second = 0)
{
    return u"1999012312%1%2"_s.arg(minute, 2, 10, QChar(u'0')).arg(second, 2, 10, QChar(u'0'));
}

ArticleRecord Rec(const QString &key, const QString &text) { return ArticleRecord { key, SharedText(text) }; }

// Keeps each value in the order set, repeats included, so that two cutters can be compared step by
// step and not just by where they end.
class RecordingProgress : public BindProgress
{
public:
    QList<int> values;
    void setRange(int, int) override { }
    void setValue(int value) override { values.append(value); }
};

// One board's bind state with its log and progress, for calling either implementation.
struct Bind
{
    BindContext ctx;
    BoardBindState state;
    RecordingProgress progress;
    QList<ExtractOutcome> outcomes;

    // The context points at the progress member of this same object. A copy would go on reporting
    // into the original, which is why copying is deleted.
    Bind() { ctx.progress = &progress; }
    Bind(const Bind &) = delete;
};

// ---------------------------------------------------------------------------------------------
// The plain cutter: the same windowed cut written the simple way. The window and the rest of the
// page are strings of their own, the window is searched from its front on every try and the rest
// copied on every move. Quadratic, so only run on small pages; positions are 1-based, 0 meaning
// none.
namespace plain {

    // start is 1-based and must be at least 1. The result is 1-based too: "<hr>" in "ab<hr>" is
    // found at 3. Upper and lower case count as equal.
    qsizetype InStr(qsizetype start, const QString &s, const QString &find)
    {
        if (find.isEmpty())
            return 0; // an empty division text never matches
        const qsizetype at = s.indexOf(find, start - 1, Qt::CaseInsensitive);
        return at < 0 ? 0 : at + 1;
    }

    // Moves up to n characters from the front of b to the end of a. When b holds n or fewer it is
    // emptied, which is how the callers notice that the page has run out.
    void MoveLeading(QString &a, QString &b, qsizetype n)
    {
        if (b.size() > n) {
            a += b.left(n);
            b = b.mid(n);
        } else {
            a += b;
            b.clear();
        }
    }

    qsizetype FindNextDivision(const QString &window, qsizetype from, qsizetype found, const QStringList &d)
    {
        // The search starts one character after from. With from = 1 the division that opens the
        // current part, at position 1, is not found again: in "<hr>a<hr>b" the answer is 6. The
        // first division text counts only until the first article has been found.
        const qsizetype p1 = found == 0 ? InStr(from + 1, window, d[0]) : 0;
        const qsizetype p2 = InStr(from + 1, window, d[1]);
        const qsizetype p3 = InStr(from + 1, window, d[2]);
        qsizetype best = 0;
        // The earliest of the three matches wins; a text that was not found is 0 and must not be
        // taken for the smallest position.
        for (qsizetype p : { p1, p2, p3 }) {
            if (p > 0 && (best == 0 || p < best))
                best = p;
        }
        return best;
    }

    // Writes the lines to the log and hands the outcome back. Extract returns at once on such an
    // outcome, so the header, the footer and the final progress value stay unset while records
    // already cut remain in the list.
    ExtractOutcome Fail(BindContext &ctx, const QStringList &lines, ExtractOutcome outcome)
    {
        for (const QString &line : lines)
            ctx.appendLine(line);
        return outcome;
    }

    // Moves the division found at e past the quotations that hold it, bringing more of the page
    // into the window while a quotation stays open; Done once e is outside every quotation.
    ExtractOutcome SkipQuotedDivisions(
        BindContext &ctx, QString &window, QString &rest, qsizetype &e, qsizetype found, const QStringList &d)
    {
        const QString tag = u"blockquote>"_s;
        // q is where the letters "blockquote>" begin, with the "<" or "</" in front of them looked
        // at separately. One search thus finds opening tags, closing tags and bare text alike, and
        // each of them costs a pass.
        qsizetype q = InStr(1, window, tag);
        qsizetype depth = 0;
        int passes = 0;
        for (;;) {
            // Tested before the pass is made: passes counts those completed, so 101 passes can run
            // and the attempt at another one overflows, even if the scan would have ended there.
            if (passes > 100)
                return Fail(ctx, OverflowLines(), ExtractOutcome::Overflow);
            // Outside quotations the scan ends when no tag lies at or before the division. It also
            // ends when e is 0; FindPartEnd then brings in more of the page and scans again.
            if (depth == 0 && !(q > 0 && e > 0 && q <= e))
                return ExtractOutcome::Done;
            // A quotation is open, or one too many was closed, and no further tag can settle it.
            if (depth != 0 && q == 0)
                return Fail(ctx, ErrorLines(), ExtractOutcome::Error);
            // q is 1-based, so the "<" of an opening tag is at index q - 2 and that of a closing
            // tag at q - 3. The bounds keep mid from starting before the window; a tag cut off by
            // the window's front therefore does not count, and neither does a bare one.
            if (q - 1 >= 1 && window.mid(q - 2, 12).compare(u"<blockquote>"_s, Qt::CaseInsensitive) == 0)
                ++depth;
            else if (q - 2 >= 1
                && window.mid(q - 3, 13).compare(u"</blockquote>"_s, Qt::CaseInsensitive) == 0)
                --depth;
            // The division found before may lie inside the quotation just entered, so the next
            // candidate is looked for behind this tag.
            e = FindNextDivision(window, q, found, d);
            qsizetype qNext = InStr(q + 1, window, tag);
            // Growth is tied to a depth of at least 1. With a negative depth the window stays as
            // it is, and a missing next tag leads to the error on the following pass.
            if (depth >= 1 && (e == 0 || qNext == 0)) {
                MoveLeading(window, rest, 1000);
                if (qNext == 0) {
                    // Only the tag search is repeated after growth. e may be 0 or out of date
                    // here, but the next pass finds it afresh from the new q.
                    qNext = InStr(q + 1, window, tag);
                    while (qNext == 0 && !rest.isEmpty()) {
                        MoveLeading(window, rest, 1000);
                        qNext = InStr(q + 1, window, tag);
                    }
                }
            }
            q = qNext;
            ++passes;
        }
    }

    // Sets e to the end of the next part: the next division outside quotations, or just past the
    // window once the page has no more of them.
    ExtractOutcome FindPartEnd(BindContext &ctx, QString &window, QString &rest, qsizetype found,
        const BbsTypeRecord &y, qsizetype &e)
    {
        for (;;) {
            // Each round starts again from the window's front, so after the window has grown the
            // quotation scan counts its depth and passes from zero.
            e = FindNextDivision(window, 1, found, y.ArticleDivision);
            if (e > 0 && y.BqCheck == u"1"_s) {
                const ExtractOutcome scan
                    = SkipQuotedDivisions(ctx, window, rest, e, found, y.ArticleDivision);
                if (scan != ExtractOutcome::Done)
                    return scan;
            }
            // Tested again because the scan may have ended with e set to 0, when the text behind
            // the last quotation holds no division yet.
            if (e > 0)
                return ExtractOutcome::Done;
            if (rest.isEmpty()) {
                // One past the last character, so that window.left(e - 1) takes all of the window
                // and Extract can tell the last part by e > window.size().
                e = window.size() + 1;
                return ExtractOutcome::Done;
            }
            MoveLeading(window, rest, 1000);
        }
    }

    // Every keyword has to occur somewhere in the part, in either case. An empty keyword is met by
    // any part, and with no keywords at all each part is an article.
    bool IsArticle(const QString &part, const QStringList &keywords)
    {
        bool article = true;
        for (const QString &k : keywords)
            article = article && (k.isEmpty() || part.contains(k, Qt::CaseInsensitive));
        return article;
    }

    // Whether the cut ends at the found-th article, whose key is given: an output file is read no
    // further than serial files need, a page no further than the output file's newest articles.
    bool StopsAt(const BoardBindState &state, ArticleSource source, const QString &makeSerial,
        qsizetype found, const QString &key)
    {
        if (source == ArticleSource::OutputFile) {
            // A value of 1 reads the whole file, 0 stops at the eleventh article, which leaves
            // ten, and anything else stops at the first.
            const double v = ParseLeadingNumber(makeSerial);
            return v != 1 && (v != 0 || found > 10);
        }
        if (state.OutputArticles.isEmpty())
            return false;
        // The reference is the tenth record, or the last one when there are fewer. Only a smaller
        // key stops the cut, so an article with the reference key itself is read again.
        const qsizetype n = state.OutputArticles.size();
        const QString r = state.OutputArticles[(n <= 10 ? n : 10) - 1].DateKey;
        return key.compare(r, Qt::CaseSensitive) < 0;
    }

    // Counts the part's bytes into the progress, never past the page's weight.
    void AdvanceProgress(BindContext &ctx, qint64 &consumed, const QString &part, qint64 weightBytes,
        int progressStart, int progressEnd)
    {
        consumed += Cp932::ByteLength(part);
        if (consumed > weightBytes)
            consumed = weightBytes;
        // weightBytes is the divisor and must be above zero. floor rounds down, not towards zero,
        // which matters when progressEnd lies below progressStart: -0.2 becomes -1.
        ctx.setProgress(progressStart
            + int(std::floor(double(consumed) * (progressEnd - progressStart) / double(weightBytes))));
    }

    ExtractOutcome Extract(BindContext &ctx, BoardBindState &state, const QString &pageText,
        const BbsTypeRecord &y, const QString &makeSerial, ArticleSource source, qint64 weightBytes,
        int progressStart, int progressEnd)
    {
        // Checked before the first progress value is set, so this failure leaves nothing behind
        // but the log lines.
        if (y.ArticleDivision.size() < 3)
            return Fail(ctx, ErrorLines(), ExtractOutcome::Error);
        const QStringList &d = y.ArticleDivision;
        QList<ArticleRecord> &list
            = source == ArticleSource::OutputFile ? state.OutputArticles : state.NewArticles;

        ctx.setProgress(progressStart);
        QString window = pageText.left(1000);
        QString rest = pageText.size() > 1000 ? pageText.mid(1000) : QString();
        qsizetype found = 0;
        bool seen = false;
        QString lead, tail;
        qint64 consumed = 0;

        for (;;) {
            // A part that starts with 500 characters or fewer gets 1000 more first. This decides
            // where the window ends, and so what the footer holds after an input page is stopped.
            if (!rest.isEmpty() && window.size() <= 500)
                MoveLeading(window, rest, 1000);
            qsizetype e = 0;
            const ExtractOutcome cut = FindPartEnd(ctx, window, rest, found, y, e);
            if (cut != ExtractOutcome::Done)
                return cut;

            QString part = window.left(e - 1);
            if (IsArticle(part, y.ArticleKeyWord)) {
                // The record goes into the list before it is known whether the cut stops here.
                // After a stop it stays there as a placeholder with a null key and no text.
                list.append(ArticleRecord());
                ++found;
                // In the first article the first division text is replaced by the second. A part
                // that does not begin with the first text comes out empty, as the rows of cutsPage
                // show. The key is read afterwards and so from the changed text.
                if (found == 1)
                    part = SwapPrefix(part, d[0], d[1]);
                const QString key = ReadPostDateKey(part, y.TimeKeyWord, y.TimePosition);
                // For an output file the window, which begins with the article that stopped the
                // cut, goes to the footer. For an input page it is dropped and the footer keeps
                // what was gathered earlier. The leftover rest is added in both cases.
                if (StopsAt(state, source, makeSerial, found, key)) {
                    if (source == ArticleSource::OutputFile)
                        tail = window;
                    break;
                }
                list.last().DateKey = key;
                list.last().Text = SharedText(part);
                seen = true;
            } else if (seen) {
                // Parts that are no articles are sorted by position: before the first article they
                // join the header, after it the footer, even when more articles follow.
                tail += part;
            } else {
                lead += part;
            }
            AdvanceProgress(ctx, consumed, part, weightBytes, progressStart, progressEnd);
            if (e > window.size())
                break;
            // The next part begins with the division that ended this one.
            window = window.mid(e - 1);
        }
        // Holds something only after a stop; a page cut to its end has used up the rest already.
        tail += rest;
        // The first page to give a header or a footer that is not empty sets it, and later pages
        // of the same bind leave it alone.
        if (state.PageHeader.isEmpty())
            state.PageHeader = SharedText(lead);
        if (state.PageFooter.isEmpty())
            state.PageFooter = tail;
        ctx.setProgress(progressEnd);
        return ExtractOutcome::Done;
    }

} // namespace plain

// ---------------------------------------------------------------------------------------------

QString Show(const QString &s)
{
    // Cut to 120 characters before the line breaks are made visible, so the shown text can come
    // out a little longer. The full length is added when something was left off.
    QString shown = s.left(120);
    shown.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s);
    return s.size() > 120 ? shown + u"…(%1 chars)"_s.arg(s.size()) : shown;
}

QString CompareLists(const char *name, const QList<ArticleRecord> &a, const QList<ArticleRecord> &b)
{
    if (a.size() != b.size())
        return u"%1: %2 records, plain %3"_s.arg(QLatin1String(name)).arg(a.size()).arg(b.size());
    const TextCodec &codec = CodecFor(TextEncoding::Cp932);
    for (qsizetype i = 0; i < a.size(); ++i) {
        // A record held as bytes holds the bytes of the plain cutter's text.
        const QString text = a[i].text(codec).toString();
        if (a[i].DateKey != b[i].DateKey || text != b[i].Text.view() || !b[i].Bytes.isEmpty())
            return u"%1[%2]: (%3, %4) vs plain (%5, %6)"_s.arg(QLatin1String(name))
                .arg(i)
                .arg(a[i].DateKey, Show(text), b[i].DateKey, Show(b[i].Text.toString()));
        if (!a[i].Bytes.isEmpty()
            && (!a[i].Text.isEmpty() || a[i].textChars != text.size() || a[i].textBytes != a[i].Bytes.size()))
            return u"%1[%2]: held as bytes, with a text or counts of another"_s.arg(QLatin1String(name))
                .arg(i);
        // The count kept with a record must be the count of its text as stored.
        if (a[i].textBytes >= 0 && a[i].textBytes != Cp932::ByteLength(text))
            return u"%1[%2]: %3 bytes kept, %4 in its text"_s.arg(QLatin1String(name))
                .arg(i)
                .arg(a[i].textBytes)
                .arg(Cp932::ByteLength(text));
    }
    return {};
}

// The first way in which two binds differ, or "" when they agree in everything.
QString Difference(const Bind &fast, const Bind &slow)
{
    // The first difference found is the one reported, so a differing outcome is named before the
    // lists, texts and progress values that would differ along with it.
    if (fast.outcomes != slow.outcomes)
        return u"outcomes differ"_s;
    QString d = CompareLists("OutputArticles", fast.state.OutputArticles, slow.state.OutputArticles);
    if (d.isEmpty())
        d = CompareLists("NewArticles", fast.state.NewArticles, slow.state.NewArticles);
    if (!d.isEmpty())
        return d;
    if (fast.state.PageHeader != slow.state.PageHeader)
        return u"PageHeader %1 vs %2"_s.arg(
            Show(fast.state.PageHeader.toString()), Show(slow.state.PageHeader.toString()));
    if (fast.state.PageFooter != slow.state.PageFooter)
        return u"PageFooter %1 vs %2"_s.arg(Show(fast.state.PageFooter), Show(slow.state.PageFooter));
    if (fast.ctx.ResultLog != slow.ctx.ResultLog)
        return u"ResultLog %1 vs %2"_s.arg(Show(fast.ctx.ResultLog), Show(slow.ctx.ResultLog));
    if (fast.progress.values != slow.progress.values)
        return u"progress values differ (%1 vs %2 settings)"_s.arg(fast.progress.values.size())
            .arg(slow.progress.values.size());
    return {};
}

// ---------------------------------------------------------------------------------------------
// Random pages: division texts, quotation tags, keywords and dates in random case and order,
// amid filler of random lengths, so that parts, tags and texts fall across the window's edges.

QString RandomCase(QRandomGenerator &rng, QString s)
{
    for (QChar &c : s) {
        // About one ASCII letter in three changes case. Other characters are left as they are and
        // draw no random number, so the numbers that follow depend on the text passed in.
        if (c.isLetter() && c.unicode() < 128 && rng.bounded(3) == 0)
            c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return s;
}

QString Filler(QRandomGenerator &rng, qsizetype length)
{
    // The characters can form "<hr>" or "==" by chance, giving divisions that no other piece put
    // there. There is no "o" among them, so filler on its own cannot make a quotation tag.
    static const QString alphabet = u"abcehklqrtu <>/=\r\n日本語ｱ投稿"_s;
    QString s;
    s.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        s += alphabet.at(rng.bounded(int(alphabet.size())));
    return s;
}

QString RandomDate(QRandomGenerator &rng)
{
    // One date in twelve has the keyword but no date that can be read.
    if (rng.bounded(12) == 0)
        return u"投稿日：そのうち"_s;
    // Days stop at 28 so that each month has them. The years 98 and 99 make some articles older
    // than others without regard to their order on the page.
    return u"投稿日：%1/%2/%3(土)%4時%5分%6秒 x"_s.arg(98 + rng.bounded(2))
        .arg(1 + rng.bounded(12), 2, 10, QChar(u'0'))
        .arg(1 + rng.bounded(28), 2, 10, QChar(u'0'))
        .arg(rng.bounded(24), 2, 10, QChar(u'0'))
        .arg(rng.bounded(60), 2, 10, QChar(u'0'))
        .arg(rng.bounded(60), 2, 10, QChar(u'0'));
}

QString RandomDivision(QRandomGenerator &rng, const BbsTypeRecord &type)
{
    const QStringList &d = type.ArticleDivision;
    // One division in five is "<hr>" whether or not the type uses it. The test for an empty list
    // comes first because at() on an empty list would fail.
    return RandomCase(rng, d.isEmpty() || rng.bounded(5) == 0 ? Hr : d.at(rng.bounded(int(d.size()))));
}

QString RandomPiece(QRandomGenerator &rng, const BbsTypeRecord &type)
{
    static const QStringList strayTags = { u"<blockquote>"_s, u"</blockquote>"_s, u"blockquote>"_s,
        u"x/blockquote>"_s, u"<<blockquote>"_s, u"<//blockquote>"_s };
    // A hundred-sided roll: 18 in 100 pieces are divisions, 4 stray tags, 8 short quotations, 12
    // keywords, 12 dates, 32 short filler, 9 long filler, 3 runs of tags and 2 long quotations.
    const int roll = rng.bounded(100);
    if (roll < 18)
        return RandomDivision(rng, type);
    if (roll < 22)
        return RandomCase(rng, strayTags.at(rng.bounded(int(strayTags.size()))));
    if (roll < 30) {
        // A quotation, now and then nested, with divisions inside.
        QString q = RandomCase(rng, u"<blockquote>"_s) + Filler(rng, rng.bounded(60));
        if (rng.bounded(3) == 0)
            q += u"<blockquote>"_s + RandomDivision(rng, type) + u"</blockquote>"_s;
        if (rng.bounded(2) == 0)
            q += RandomDivision(rng, type) + Filler(rng, rng.bounded(60));
        return q + RandomCase(rng, u"</blockquote>"_s);
    }
    if (roll < 42) {
        const QStringList &k = type.ArticleKeyWord;
        return k.isEmpty() ? u"kw"_s : RandomCase(rng, k.at(rng.bounded(int(k.size()))));
    }
    if (roll < 54)
        return RandomDate(rng);
    if (roll < 86)
        return Filler(rng, 1 + rng.bounded(40));
    // Up to 1199 characters, enough to carry a part past the 1000 characters by which the window
    // grows.
    if (roll < 95)
        return Filler(rng, 100 + rng.bounded(1100));
    if (roll < 98) {
        // Enough tags in one part to bring the quotation scan near its pass limit: a bare tag
        // costs one pass, a quotation two.
        QString run;
        // Between 92 and 109 passes, or 110 when the last quotation overshoots, so runs fall on
        // both sides of the limit of 100.
        const int target = 92 + rng.bounded(18);
        for (int passes = 0; passes < target;) {
            if (rng.bounded(2) == 0) {
                run += u"blockquote> "_s;
                passes += 1;
            } else {
                run += u"<blockquote>"_s + (rng.bounded(3) == 0 ? RandomDivision(rng, type) : QString())
                    + u"</blockquote>"_s;
                passes += 2;
            }
        }
        return run;
    }
    // A long quotation with divisions inside, nested at random.
    const int depth = 1 + rng.bounded(3);
    // One to three quotations opened inside one another, each with a division behind its opening
    // tag. With up to 2499 characters before the first closing tag, the scan has to bring in more
    // of the page while the depth is above zero.
    QString q;
    for (int i = 0; i < depth; ++i)
        q += u"<blockquote>"_s + Filler(rng, rng.bounded(900)) + Hr;
    q += Filler(rng, rng.bounded(2500));
    for (int i = 0; i < depth; ++i)
        q += u"</blockquote>"_s + Filler(rng, rng.bounded(300));
    return q;
}

QString RandomPage(QRandomGenerator &rng, const BbsTypeRecord &type, qsizetype sizeLimit)
{
    // The target is at least 1, so a page is not empty and its byte count can serve as a weight.
    // The last piece may carry the page past sizeLimit.
    const qsizetype target = 1 + rng.bounded(int(sizeLimit));
    QString page;
    while (page.size() < target)
        page += RandomPiece(rng, type);
    return page;
}

BbsTypeRecord RandomType(QRandomGenerator &rng)
{
    // Three types in four check quotations.
    const QString bq = rng.bounded(4) == 0 ? u"0"_s : u"1"_s;
    const QString kw = u"投稿日："_s;
    switch (rng.bounded(10)) {
    case 0:
    case 1:
        return Type({ Hr, Hr, Hr }, { kw }, bq);
    case 2:
        return Type({ u"<dl>"_s, Hr, u"</dl>"_s }, { kw, u"kw"_s }, bq);
    case 3:
        return Type({ u"<hr>\r\n"_s, u"<HR>\r\n"_s, u"<hr size=5>"_s }, { u"<blockquote>"_s }, bq);
    case 4:
        return Type({ Hr, u"<HR>"_s, Hr }, {}, bq);
    case 5:
        // Only the second division text can match here, and the empty keyword is met by any part.
        return Type({ QString(), Hr, QString() }, { QString(), kw }, bq);
    case 6:
        // Texts that occur inside the quotation tag, overlap themselves or are very short.
        return Type({ Hr, u"quote>"_s, u"=="_s }, { kw }, bq);
    case 7:
        return Type({ u"<"_s, u"r>"_s, Hr }, { kw }, bq, kw, 1);
    case 8:
        // Parts that begin inside a closing quotation tag.
        return Type({ Hr, u"/blockquote>"_s, Hr }, { kw }, bq);
    default:
        switch (rng.bounded(3)) {
        case 0:
            // Too few division texts: both cutters have to refuse each call with the same error
            // lines.
            return Type({ Hr, Hr }, { kw }, bq);
        case 1:
            return Type({ Hr, Hr, Hr, u"<p>"_s }, { kw }, bq);
        default:
            return Type({ Hr, u"blockquote>"_s, Hr }, { kw }, bq); // a division where a tag ends
        }
    }
}

// A bind of random pages: maybe the output file first, then input pages, on one state.
void RunRandomBind(quint32 seed, qsizetype sizeLimit)
{
    QRandomGenerator rng(seed);
    const BbsTypeRecord type = RandomType(rng);
    static const QStringList serials = { u"0"_s, u"1"_s, u"2"_s, QString(), u"1x"_s };
    const QString makeSerial = serials.at(rng.bounded(int(serials.size())));

    Bind fast, slow;
    if (rng.bounded(4) == 0) {
        // Read-back records as an earlier output file left them, in random order.
        const int n = rng.bounded(14);
        for (int i = 0; i < n; ++i) {
            const ArticleRecord r = Rec(ReadPostDateKey(RandomDate(rng), u"投稿日："_s, 0), u"t"_s);
            fast.state.OutputArticles.append(r);
            slow.state.OutputArticles.append(r);
        }
    }
    // Mostly pieces small enough to cut inside every division text, apart from the page's own
    // random numbers, so that the pages stay those of earlier runs.
    QRandomGenerator pieceRng(seed ^ 0x27u);
    const qsizetype pieceChars
        = pieceRng.bounded(4) == 0 ? SearchPieceChars : 1 + pieceRng.bounded(sizeLimit > 10000 ? 97 : 7);
    // Half the binds cut their pages as saved pages are cut, with the bytes they were read from.
    const bool withPageBytes = pieceRng.bounded(2) == 0;
    const int calls = 1 + rng.bounded(3);
    for (int c = 0; c < calls; ++c) {
        const ArticleSource source
            = (c == 0 && rng.bounded(2) == 0) ? ArticleSource::OutputFile : ArticleSource::InputPage;
        const QString page = RandomPage(rng, type, sizeLimit);
        qint64 weight = Cp932::ByteLength(page);
        if (rng.bounded(4) == 0)
            weight = 1 + rng.bounded(int(weight)); // a capped weight, as for a long output file
        const int start = rng.bounded(500);
        const int end = rng.bounded(8) == 0 ? start - rng.bounded(50) : start + rng.bounded(120);
        fast.outcomes.append(ExtractArticles(fast.ctx, fast.state, page, type, makeSerial, source, weight,
            start, end, CodecFor(TextEncoding::Cp932), pieceChars, withPageBytes));
        slow.outcomes.append(
            plain::Extract(slow.ctx, slow.state, page, type, makeSerial, source, weight, start, end));
        const QString difference = Difference(fast, slow);
        if (!difference.isEmpty())
            QFAIL(qPrintable(u"seed %1, call %2, pieces of %3%4: %5"_s.arg(seed)
                                 .arg(c)
                                 .arg(pieceChars)
                                 .arg(withPageBytes ? u", with bytes"_s : QString(), difference)));
    }
}

QString ReadRealPage(const QString &name) { return fixtures::ReadCp932(fixtures::RealPage(name)); }

// The built-in type that the real pages were saved from.
BbsTypeRecord RealPageType()
{
    // An article is recognised by its quotation, not by its date, and the date keyword includes
    // the font tag in front of it.
    return Type({ Hr, Hr, Hr }, { u"<blockquote>"_s }, u"1"_s, u"<font size=-1>　投稿日："_s, 0);
}

} // namespace

class TestArticles : public QObject
{
    Q_OBJECT

private slots:
    void matchesPlainCutter_data();
    void matchesPlainCutter();
    void cutsPage_data();
    void cutsPage();
    void quotationPassLimit_data();
    void quotationPassLimit();
    void negativeDepthDoesNotGrowWindow();
    void stoppedInputPageLeavesWindowOut_data();
    void stoppedInputPageLeavesWindowOut();
    void readBackOfOutputFile_data();
    void readBackOfOutputFile();
    void failureKeepsRecordsAndLaterPageSetsHeader();
    void progressFollowsConsumedBytes();
    void countsBeyondSixteenBits();
    void pageStaysWhileItsTextsDo_data();
    void pageStaysWhileItsTextsDo();
    void textsAcrossSearchPieces();
    void pageBytesInEachEncoding_data();
    void pageBytesInEachEncoding();
    void realPages_data();
    void realPages();
    void realPagesBind();
};

void TestArticles::matchesPlainCutter_data()
{
    QTest::addColumn<quint32>("firstSeed");
    QTest::addColumn<int>("binds");
    QTest::addColumn<int>("sizeLimit");
    // The seed ranges of the rows do not overlap, so no bind is run twice and a failing seed
    // points to its row. The number of binds falls as pages grow because the plain cutter is
    // quadratic.
    QTest::newRow("pages within one window") << 1u << 1500 << 1000;
    QTest::newRow("pages over a few windows") << 100000u << 1500 << 6000;
    QTest::newRow("long pages") << 200000u << 60 << 40000;
    // Longer than the first search stretches, so that texts straddle the pieces searched apart.
    QTest::newRow("pages over several search stretches") << 300000u << 8 << 400000;
}

void TestArticles::matchesPlainCutter()
{
    QFETCH(quint32, firstSeed);
    QFETCH(int, binds);
    QFETCH(int, sizeLimit);
    for (int i = 0; i < binds; ++i) {
        RunRandomBind(firstSeed + quint32(i), sizeLimit);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestArticles::cutsPage_data()
{
    QTest::addColumn<BbsTypeRecord>("type");
    QTest::addColumn<QList<ArticleRecord>>("preload"); // OutputArticles before the call
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<ArticleRecord>>("records"); // the list the call fills
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<ExtractOutcome>("outcome");
    QTest::addColumn<QString>("log");

    // Three different division texts, two keywords that must both be present and no quotation
    // check. The rows named "D1 differs" use it to tell the three divisions apart.
    const BbsTypeRecord dl = Type({ u"<dl>"_s, Hr, u"</dl>"_s }, { u"投稿日："_s, u"kw"_s }, u"0"_s);
    const QString a1 = Hr + Date(1) + u"kw one"_s;
    const QString a2 = Hr + Date(2) + u"kw two"_s;
    const QString a3 = Hr + Date(3) + u"kw three"_s;
    const QList<ArticleRecord> none;
    const auto done = ExtractOutcome::Done;

    // The whole page is the first article, but it does not begin with the first division text, so
    // the swap empties it and its key becomes the empty one.
    QTest::newRow("no division, every keyword: one article that lost its text")
        << HrType() << none << Date(1) << QList { Rec(Empty, QString()) } << QString() << QString() << done
        << QString();
    QTest::newRow("no division, a keyword missing: all of it is the header")
        << HrType() << none << u"no articles here"_s << none << u"no articles here"_s << QString() << done
        << QString();
    QTest::newRow("equal divisions: parts before the first article are lead")
        << HrType() << none << u"head<hr>menu"_s + a1 + a2 + u"<HR>foot"_s
        << QList { Rec(Key(1), a1), Rec(Key(2), a2) } << u"head<hr>menu"_s << u"<HR>foot"_s << done
        << QString();
    QTest::newRow("the first article's opening division is stored as the type writes it")
        << HrType() << none << u"head<HR>"_s + Date(1) + u"<Hr>foot"_s << QList { Rec(Key(1), Hr + Date(1)) }
        << u"head"_s << u"<Hr>foot"_s << done << QString();
    QTest::newRow("a part without every keyword after the first article goes behind all articles")
        << HrType() << none << u"head"_s + a1 + u"<hr>note"_s + a2 + u"<hr>foot"_s
        << QList { Rec(Key(1), a1), Rec(Key(2), a2) } << u"head"_s << u"<hr>note<hr>foot"_s << done
        << QString();
    // "head" and "<hr>x" are lead. The part opened by "<dl>" is the first article and is stored
    // with "<hr>" in its place; from then on "<dl>" is plain text, so "<dl>more" stays inside the
    // second article until "</dl>" ends it.
    QTest::newRow("D1 differs: the header ends at the earliest division, only the first article ends at D1")
        << dl << none << u"head<hr>x<dl>"_s + Date(1) + u"kw<hr>"_s + Date(2) + u"kw<dl>more</dl>foot"_s
        << QList { Rec(Key(1), Hr + Date(1) + u"kw"_s), Rec(Key(2), Hr + Date(2) + u"kw<dl>more"_s) }
        << u"head<hr>x"_s << u"</dl>foot"_s << done << QString();
    QTest::newRow("D1 differs: a first article opened by D2 loses its text")
        << dl << none << u"head<hr>"_s + Date(1) + u"kw<hr>"_s + Date(2) + u"kw</dl>"_s
        << QList { Rec(Empty, QString()), Rec(Key(2), Hr + Date(2) + u"kw"_s) } << u"head"_s << u"</dl>"_s
        << done << QString();
    // The "<hr>" without a line break is no division, so "a<hr>b" is one part, and so is the
    // article that holds "<hr>x".
    QTest::newRow("division texts with line breaks")
        << Type({ u"<hr>\r\n"_s, u"<hr>\r\n"_s, u"<hr size=5>"_s }, { u"投稿日："_s }, u"0"_s) << none
        << u"a<hr>b<hr>\r\n"_s + Date(1) + u"<hr>x<hr size=5>end"_s
        << QList { Rec(Key(1), u"<hr>\r\n"_s + Date(1) + u"<hr>x"_s) } << u"a<hr>b"_s << u"<hr size=5>end"_s
        << done << QString();

    // The depth goes 1, 2, 1, 0 over the four tags. The three divisions in between are passed
    // over, and the one that opens a2 is the first to count.
    const QString quoted
        = Hr + Date(1) + u"<BLOCKQUOTE>q<hr><blockquote>qq<hr></BlockQuote>x<hr></blockquote>y"_s;
    QTest::newRow("quotation check: divisions inside nested quotations stay in the article")
        << HrType(u"1"_s) << none << quoted + a2 << QList { Rec(Key(1), quoted), Rec(Key(2), a2) }
        << QString() << QString() << done << QString();
    QTest::newRow("no quotation check: the first division ends the article")
        << HrType(u"0"_s) << none << quoted + a2
        << QList { Rec(Key(1), Hr + Date(1) + u"<BLOCKQUOTE>q"_s), Rec(Key(2), a2) } << QString()
        << u"<hr><blockquote>qq<hr></BlockQuote>x<hr></blockquote>y"_s << done << QString();
    // "a/blockquote>" and "cblockquote>" lack the "<", so the depth stays at 1 past both and falls
    // to 0 only at the real closing tag.
    const QString bare = Hr + Date(1) + u"<blockquote>a/blockquote>b<hr>cblockquote>d</blockquote>e"_s;
    QTest::newRow("a tag not opened by < or </ changes nothing")
        << HrType() << none << bare + a2 << QList { Rec(Key(1), bare), Rec(Key(2), a2) } << QString()
        << QString() << done << QString();
    // 2995 characters: 30 for the opening, 12 for the tag, ten times 294 and 13 for the closing
    // tag. The first window of 1000 has to grow twice before that tag comes in.
    const QString longQuote = Hr + Date(1) + u"<blockquote>"_s + QString(QString(290, u'x') + Hr).repeated(10)
        + u"</blockquote>"_s;
    QTest::newRow("a quotation closed two windows further on")
        << HrType() << none << longQuote + a2 << QList { Rec(Key(1), longQuote), Rec(Key(2), a2) }
        << QString() << QString() << done << QString();
    // The extra tag takes the depth to -1 and no other tag follows, so the second part cannot be
    // ended. The first article was stored before that and is kept.
    QTest::newRow("an extra closing tag ends the call with the error lines")
        << HrType() << none << a1 + Hr + Date(2) + u"</blockquote>x"_s + a3 << QList { Rec(Key(1), a1) }
        << QString() << QString() << ExtractOutcome::Error << Log(ErrorLines());
    QTest::newRow("a quotation never closed ends the call with the error lines")
        << HrType() << none << a1 + Hr + Date(2) + u"<blockquote>x"_s + QString(3000, u'y') + a3
        << QList { Rec(Key(1), a1) } << QString() << QString() << ExtractOutcome::Error << Log(ErrorLines());

    // The division begins at the slash, which leaves the "<" at the end of the part before. Seen
    // from the new part, the tag has no "<" in front of it and leaves the depth at 0.
    const QString slash = u"/blockquote>"_s;
    QTest::newRow("a closing tag begun in front of the part does not count")
        << Type({ slash, slash, slash }, { u"投稿日："_s }, u"1"_s) << none
        << u"head<"_s + slash + Date(1) + u"x<"_s + slash + Date(2)
        << QList { Rec(Key(1), slash + Date(1) + u"x<"_s), Rec(Key(2), slash + Date(2)) } << u"head<"_s
        << QString() << done << QString();
    QTest::newRow("fewer than three division texts give the error lines")
        << Type({ Hr, Hr }, { u"投稿日："_s }, u"1"_s) << none << a1 << none << QString() << QString()
        << ExtractOutcome::Error << Log(ErrorLines());
    QTest::newRow("empty division texts never match, an empty keyword is in every part")
        << Type({ QString(), Hr, QString() }, { QString(), u"投稿日："_s }, u"1"_s) << none
        << u"head"_s + a1 + a2 << QList { Rec(Empty, QString()), Rec(Key(2), a2) } << u"head"_s << QString()
        << done << QString();
    QTest::newRow("no keywords: every part is an article")
        << Type({ Hr, Hr, Hr }, {}, u"0"_s) << none << u"head"_s + a1
        << QList { Rec(Empty, QString()), Rec(Key(1), a1) } << QString() << QString() << done << QString();

    // Newest first, so the last of the two records, Key(3), is the reference. The page's article
    // with that same key is read; Key(2) stops the cut and leaves a placeholder.
    const QList<ArticleRecord> outputFile = { Rec(Key(5), u"a"_s), Rec(Key(3), u"b"_s) };
    QTest::newRow("input page: articles down to the reference key, which is kept")
        << HrType() << outputFile << u"head"_s + Hr + Date(4) + Hr + Date(3) + Hr + Date(2) + u"<hr>foot"_s
        << QList { Rec(Key(4), Hr + Date(4)), Rec(Key(3), Hr + Date(3)), Rec(QString(), QString()) }
        << u"head"_s << QString() << done << QString();
    QTest::newRow("input page older than the reference: one placeholder")
        << HrType() << outputFile << u"head"_s + a2 + a1 + u"<hr>foot"_s
        << QList { Rec(QString(), QString()) } << u"head"_s << QString() << done << QString();
    // The keys run from Key(50) down to Key(39). The tenth is Key(50 - 9) = Key(41), so the page's
    // Key(40) stops the cut although the output file still has older records.
    QList<ArticleRecord> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(Rec(Key(50 - i), u"t"_s));
    QTest::newRow("input page against a long output file: the tenth record is the reference")
        << HrType() << twelve << Hr + Date(41) + Hr + Date(40) + Hr + Date(39)
        << QList { Rec(Key(41), Hr + Date(41)), Rec(QString(), QString()) } << QString() << QString() << done
        << QString();
}

void TestArticles::cutsPage()
{
    QFETCH(BbsTypeRecord, type);
    QFETCH(QList<ArticleRecord>, preload);
    QFETCH(QString, page);
    QFETCH(QList<ArticleRecord>, records);
    QFETCH(QString, header);
    QFETCH(QString, footer);
    QFETCH(ExtractOutcome, outcome);
    QFETCH(QString, log);

    Bind fast, slow;
    // Both binds start from the same records, as these decide where an input page stops.
    fast.state.OutputArticles = slow.state.OutputArticles = preload;
    const qint64 weight = Cp932::ByteLength(page);
    fast.outcomes.append(
        ExtractArticles(fast.ctx, fast.state, page, type, u"1"_s, ArticleSource::InputPage, weight, 0, 90));
    slow.outcomes.append(
        plain::Extract(slow.ctx, slow.state, page, type, u"1"_s, ArticleSource::InputPage, weight, 0, 90));

    // The cutter is checked against the table and then against the plain version. Agreement in the
    // last line means that the plain version meets the table as well.
    QCOMPARE(fast.outcomes.first(), outcome);
    QCOMPARE(fast.state.NewArticles, records);
    QCOMPARE(fast.state.PageHeader.toString(), header);
    QCOMPARE(fast.state.PageFooter, footer);
    QCOMPARE(fast.ctx.ResultLog, log);
    QCOMPARE(Difference(fast, slow), QString());
}

// Tags that leave the depth at 0 still cost a pass each: with 100 in front of the division
// the scan ends, with 101 it is about to make its 102nd pass and overflows, though it would
// end there.
void TestArticles::quotationPassLimit_data()
{
    QTest::addColumn<int>("tags");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<ExtractOutcome>("outcome");
    QTest::newRow("100 bare tags") << 100 << u"blockquote> "_s << ExtractOutcome::Done;
    QTest::newRow("101 bare tags") << 101 << u"blockquote> "_s << ExtractOutcome::Overflow;
    // Each quotation has two tags, so 50 of them use the same 100 passes as 100 bare tags.
    QTest::newRow("50 quotations opened and closed")
        << 50 << u"<blockquote></blockquote>"_s << ExtractOutcome::Done;
    QTest::newRow("51 quotations opened and closed")
        << 51 << u"<BlockQuote></blockquote>"_s << ExtractOutcome::Overflow;
}

void TestArticles::quotationPassLimit()
{
    QFETCH(int, tags);
    QFETCH(QString, tag);
    QFETCH(ExtractOutcome, outcome);

    // The crowded article stands second, so a failure can be seen to leave the first one in the
    // list.
    const QString first = Hr + Date(2) + u"body"_s;
    const QString crowded = Hr + Date(1) + tag.repeated(tags);
    Bind b;
    b.state.PageHeader = SharedText(u"kept"_s);
    const QString page = first + crowded + Hr + Date(0);
    QCOMPARE(
        ExtractArticles(b.ctx, b.state, page, HrType(), u"1"_s, ArticleSource::InputPage, page.size(), 0, 90),
        outcome);
    if (outcome == ExtractOutcome::Done) {
        QCOMPARE(b.state.NewArticles,
            (QList { Rec(Key(2), first), Rec(Key(1), crowded), Rec(Key(0), Hr + Date(0)) }));
        QVERIFY(b.ctx.ResultLog.isEmpty());
    } else {
        QCOMPARE(b.state.NewArticles, QList { Rec(Key(2), first) });
        QCOMPARE(b.ctx.ResultLog, Log(OverflowLines()));
        // The last value is the one set after the first article, not the end value 90. For 101
        // bare tags this is 90 * 42 bytes / 1306 characters = 2.89, cut to 2.
        QCOMPARE(b.progress.values.last(), int(90 * Cp932::ByteLength(first) / page.size()));
    }
}

// A negative depth never grows the window: with the next tag 1500 characters on, out of reach,
// the call fails; with the same tag inside the window the scan goes on.
void TestArticles::negativeDepthDoesNotGrowWindow()
{
    for (const int gap : { 1500, 300 }) {
        // The closing tag takes the depth to -1, and the division before Date(2) is therefore
        // passed over. With a gap of 300 the opening tag brings the depth back to 0 and the
        // article runs on to the division before Date(3).
        const QString first
            = Hr + Date(1) + u"</blockquote>"_s + Hr + Date(2) + QString(gap, u'x') + u"<blockquote>"_s;
        const QString page = first + Hr + Date(3);
        Bind b;
        const ExtractOutcome outcome = ExtractArticles(
            b.ctx, b.state, page, HrType(), u"1"_s, ArticleSource::InputPage, page.size(), 0, 90);
        if (gap > 1000) {
            QCOMPARE(outcome, ExtractOutcome::Error);
            QCOMPARE(b.ctx.ResultLog, Log(ErrorLines()));
            QVERIFY(b.state.NewArticles.isEmpty());
        } else {
            QCOMPARE(outcome, ExtractOutcome::Done);
            QCOMPARE(b.state.NewArticles, (QList { Rec(Key(1), first), Rec(Key(3), Hr + Date(3)) }));
        }
    }
}

// The scan of an input page stops at an old article; the footer then holds what was gathered
// and the page behind the window, but not the window itself. Where the window ends depends on
// its top-ups (a part that starts with 500 characters or fewer left) and growth.
void TestArticles::stoppedInputPageLeavesWindowOut_data()
{
    QTest::addColumn<int>("freshLength");
    QTest::addColumn<int>("oldLength");
    QTest::addColumn<int>("windowEnd");
    // The new article and the note take 138 characters and the old article ends at 3168, so the
    // window grows from 1000 to 2000, 3000 and 4000 before its end is found.
    QTest::newRow("grown until the old article fits") << 130 << 3030 << 4000;
    // 492 + 8 characters are used up when the old article starts, leaving exactly 500 of the first
    // window, which brings in the next 1000. One character less, as in the row below, leaves 501
    // and no top-up.
    QTest::newRow("topped up with 500 characters left") << 492 << 130 << 2000;
    QTest::newRow("not topped up with 501 left") << 491 << 130 << 1000;
}

void TestArticles::stoppedInputPageLeavesWindowOut()
{
    QFETCH(int, freshLength);
    QFETCH(int, oldLength);
    QFETCH(int, windowEnd);

    // The 30 characters taken off are the division and the date, so the whole article has the
    // length named in the table.
    const QString fresh = Hr + Date(30) + QString(freshLength - 30, u'n');
    const QString old = Hr + Date(10) + QString(oldLength - 30, u'o');
    const QString page = fresh + u"<hr>note"_s + old + u"<hr>foot"_s + QString(3000, u'f');
    Bind b;
    // Lies between the two articles: Key(30) is newer and is kept, Key(10) is older and stops the
    // cut.
    b.state.OutputArticles = { Rec(Key(20), u"x"_s) };
    QCOMPARE(
        ExtractArticles(b.ctx, b.state, page, HrType(), u"1"_s, ArticleSource::InputPage, page.size(), 0, 90),
        ExtractOutcome::Done);
    QCOMPARE(b.state.NewArticles, (QList { Rec(Key(30), fresh), Rec(QString(), QString()) }));
    // The old article and the rest of its window are in neither list nor footer; the page is taken
    // up again at windowEnd.
    QCOMPARE(b.state.PageFooter, u"<hr>note"_s + page.mid(windowEnd));
}

void TestArticles::readBackOfOutputFile_data()
{
    QTest::addColumn<QString>("makeSerial");
    QTest::addColumn<int>("read");
    QTest::newRow("no serial files: ten and a placeholder") << u"0"_s << 10;
    QTest::newRow("an empty flag reads 0") << QString() << 10;
    QTest::newRow("serial files: all") << u"1"_s << 20;
    QTest::newRow("a leading 1 reads 1") << u"1 "_s << 20;
    QTest::newRow("another value stops at the first") << u"2"_s << 0;
}

void TestArticles::readBackOfOutputFile()
{
    QFETCH(QString, makeSerial);
    QFETCH(int, read);

    QStringList articles;
    // Minutes 59 down to 40, newest first, each article 230 characters long. The twenty together
    // run over several windows.
    for (int i = 0; i < 20; ++i)
        articles.append(Hr + Date(59 - i) + QString(200, u'b'));
    const QString page = u"head"_s + articles.join(QString()) + u"<hr>foot"_s;
    Bind b;
    QCOMPARE(ExtractArticles(
                 b.ctx, b.state, page, HrType(), makeSerial, ArticleSource::OutputFile, page.size(), 5, 50),
        ExtractOutcome::Done);
    QList<ArticleRecord> expected;
    for (int i = 0; i < read; ++i)
        expected.append(Rec(Key(59 - i), articles[i]));
    if (read < 20) {
        expected.append(Rec(QString(), QString()));
        // Nothing is lost when the reading of an output file stops: the articles not read stay in
        // the footer, beginning with the one that left the placeholder.
        QCOMPARE(b.state.PageFooter, articles.mid(read).join(QString()) + u"<hr>foot"_s);
    } else {
        QCOMPARE(b.state.PageFooter, u"<hr>foot"_s);
    }
    QCOMPARE(b.state.OutputArticles, expected);
    QCOMPARE(b.state.PageHeader.toString(), u"head"_s);
    QVERIFY(b.state.NewArticles.isEmpty());
}

void TestArticles::failureKeepsRecordsAndLaterPageSetsHeader()
{
    Bind b;
    const QString good = Hr + Date(2);
    const QString broken = u"head"_s + good + Hr + Date(1) + u"<blockquote>open<hr>x"_s;
    QCOMPARE(ExtractArticles(
                 b.ctx, b.state, broken, HrType(), u"1"_s, ArticleSource::InputPage, broken.size(), 0, 40),
        ExtractOutcome::Error);
    QCOMPARE(b.state.NewArticles, QList { Rec(Key(2), good) });
    // "head" had been gathered when the call failed, but the header is stored only at the end of a
    // successful call. The next page can therefore set its own.
    QVERIFY(b.state.PageHeader.isEmpty());
    QVERIFY(b.state.PageFooter.isEmpty());
    QCOMPARE(
        b.progress.values.last(), int(40 * Cp932::ByteLength(QString(u"head"_s + good)) / broken.size()));

    const QString next = u"top"_s + Hr + Date(3) + u"<hr>bottom"_s;
    QCOMPARE(ExtractArticles(
                 b.ctx, b.state, next, HrType(), u"1"_s, ArticleSource::InputPage, next.size(), 40, 90),
        ExtractOutcome::Done);
    // The second call adds to the list that the failed one left, so the records come in the order
    // of the calls and not by date.
    QCOMPARE(b.state.NewArticles, (QList { Rec(Key(2), good), Rec(Key(3), Hr + Date(3)) }));
    QCOMPARE(b.state.PageHeader.toString(), u"top"_s);
    QCOMPARE(b.state.PageFooter, u"<hr>bottom"_s);
    QCOMPARE(b.ctx.ResultLog, Log(ErrorLines()));
    QCOMPARE(b.progress.values.last(), 90);
}

// One value on entry, one per part from the bytes taken so far (capped at the weight), and the
// end value on return; byte counts are those of the CP932 form.
void TestArticles::progressFollowsConsumedBytes()
{
    const QString page = u"頭"_s + Hr + Date(1) + u"<hr>末尾"_s; // parts of 2, 38 and 8 bytes
    QCOMPARE(Cp932::ByteLength(QString(Hr + Date(1))), qsizetype(38));

    Bind b;
    QCOMPARE(ExtractArticles(b.ctx, b.state, page, HrType(), u"1"_s, ArticleSource::InputPage, 40, 100, 200),
        ExtractOutcome::Done);
    // With a weight of 40 the 2 bytes of the first part give 100 + 2 * 100 / 40 = 105. The article
    // brings the count to 40 and so to 200; the last 8 bytes are capped and leave it there. The
    // fifth value is the one set on return.
    QCOMPARE(b.progress.values, (QList<int> { 100, 105, 200, 200, 200 }));

    // Rounded down also when the span runs backwards: 2 bytes of 100 over -10 give -1.
    Bind falling;
    QCOMPARE(ExtractArticles(
                 falling.ctx, falling.state, page, HrType(), u"1"_s, ArticleSource::InputPage, 100, 50, 40),
        ExtractOutcome::Done);
    // 40 bytes give -4 and so 46; all 48 give -4.8, which is rounded down to -5 and so 45.
    QCOMPARE(falling.progress.values, (QList<int> { 50, 49, 46, 45, 40 }));
}

// More articles than a 16-bit counter holds are cut like any others.
void TestArticles::countsBeyondSixteenBits()
{
    // Above 32767, the most that a signed 16-bit number can hold.
    const int n = 40000;
    const QString article = Hr + Date(7, 8);
    const QString page = article.repeated(n);
    Bind b;
    QCOMPARE(ExtractArticles(b.ctx, b.state, page, HrType(u"0"_s), u"1"_s, ArticleSource::OutputFile,
                 Cp932::ByteLength(page), 0, 90),
        ExtractOutcome::Done);
    QCOMPARE(b.state.OutputArticles.size(), qsizetype(n));
    QCOMPARE(b.state.OutputArticles.last(), Rec(Key(7, 8), article));
    // One value on entry, one for each article and one on return. The page opens with a division,
    // and no empty part comes before it. Index n is therefore the last article, by which all bytes
    // have been counted.
    QCOMPARE(b.progress.values.size(), n + 2);
    QCOMPARE(b.progress.values.at(n), 90);
}

// The articles and the header hold their page's characters, and only while the page is worth
// keeping: articles that cover little of it hold copies, so that it goes at once. The page is
// watched through the QString the test keeps of it, which is detached once nothing else holds
// it.
void TestArticles::pageStaysWhileItsTextsDo_data()
{
    QTest::addColumn<ArticleSource>("source");
    QTest::addColumn<QString>("makeSerial");
    QTest::addColumn<int>("articles");
    QTest::addColumn<int>("olderThanOutput"); // of the articles, those older than the output file's
    QTest::addColumn<int>("read");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("withBytes");
    const auto output = ArticleSource::OutputFile;
    const auto input = ArticleSource::InputPage;
    for (const bool withBytes : { false, true }) {
        // Cut with its bytes, a page's text is never kept: the articles hold the bytes.
        const char *const how = withBytes ? ", cut with its bytes" : "";
        QTest::addRow("an output file read whole%s", how)
            << output << u"1"_s << 40 << 0 << 40 << !withBytes << withBytes;
        QTest::addRow("an output file read back only ten articles of forty%s", how)
            << output << u"0"_s << 40 << 0 << 10 << false << withBytes;
        QTest::addRow("an input page of new articles%s", how)
            << input << u"1"_s << 40 << 0 << 40 << !withBytes << withBytes;
        QTest::addRow("an input page mostly older than the output file%s", how)
            << input << u"1"_s << 40 << 36 << 5 << false << withBytes;
        QTest::addRow("a page without any article: all of it the header%s", how)
            << input << u"1"_s << 0 << 0 << 0 << !withBytes << withBytes;
    }
}

void TestArticles::pageStaysWhileItsTextsDo()
{
    QFETCH(ArticleSource, source);
    QFETCH(QString, makeSerial);
    QFETCH(int, articles);
    QFETCH(int, olderThanOutput);
    QFETCH(int, read);
    QFETCH(bool, kept);
    QFETCH(bool, withBytes);

    QStringList texts;
    for (int i = 0; i < articles; ++i)
        texts.append(Hr + Date(59 - i) + QString(200, u'b'));
    const QString head = articles == 0 ? u"head "_s.repeated(500) : u"head "_s;
    const QString page = head + texts.join(QString()) + u"<hr>foot"_s;
    Bind b;
    if (olderThanOutput > 0)
        b.state.OutputArticles = { Rec(Key(59 - (articles - olderThanOutput)), u"x"_s) };
    const TextCodec &codec = CodecFor(TextEncoding::Cp932);
    QCOMPARE(ExtractArticles(b.ctx, b.state, page, HrType(), makeSerial, source, page.size(), 0, 90, codec,
                 SearchPieceChars, withBytes),
        ExtractOutcome::Done);
    QCOMPARE(!page.isDetached(), kept);

    const QList<ArticleRecord> &cut
        = source == ArticleSource::OutputFile ? b.state.OutputArticles : b.state.NewArticles;
    QCOMPARE(cut.size(), qsizetype(read < articles ? read + 1 : read)); // a stop leaves a placeholder
    for (int i = 0; i < read; ++i) {
        QCOMPARE(cut.at(i).text(codec).toString(), texts.at(i));
        QCOMPARE(cut.at(i).Bytes.isEmpty(), !withBytes || i == 0);
    }
    QCOMPARE(b.state.PageHeader.toString(), articles == 0 ? page : head);
    b.state.clear();
    QVERIFY(page.isDetached());
}

// A long page is searched in pieces of 65536 characters: division texts, keywords and quotation
// tags that begin in one piece and end in the next, at every offset, count as anywhere else.
void TestArticles::textsAcrossSearchPieces()
{
    const auto article = [](int i) -> QString {
        // Minute and second count down together, from 59:59 for the first article to 10:00 for the
        // last, so each key is different and the list runs from new to old.
        return Hr + u"<font>"_s + Date(59 - i / 60, 59 - i % 60)
            + u"</font><blockquote>本文<hr>引用</blockquote>\r\n"_s;
    };
    // Each article is 78 characters long, so 3000 of them make 234000, more than three pieces of
    // 65536.
    const int count = 3000; // past the piece ends at 64, 128 and 192 Ki characters
    QString articles;
    for (int i = 0; i < count; ++i)
        articles += article(i);
    // Shifting the articles by every amount up to their length puts each text across each end.
    for (qsizetype shift = 0; shift < article(0).size(); ++shift) {
        const QString page = u"<title>t</title>"_s + QString(shift, u'a') + articles + Hr;
        // Odd and even shifts take turns between the two sources, so both are tried without
        // running each shift twice. Neither stops early: makeSerial is 1 for the output file, and
        // the input page has no records to be compared with.
        const ArticleSource source = shift % 2 == 0 ? ArticleSource::OutputFile : ArticleSource::InputPage;
        Bind fast, slow;
        const qint64 weight = Cp932::ByteLength(page);
        fast.outcomes.append(
            ExtractArticles(fast.ctx, fast.state, page, HrType(), u"1"_s, source, weight, 0, 90));
        slow.outcomes.append(
            plain::Extract(slow.ctx, slow.state, page, HrType(), u"1"_s, source, weight, 0, 90));
        const QString difference = Difference(fast, slow);
        QVERIFY2(difference.isEmpty(), qPrintable(u"shift %1: %2"_s.arg(shift).arg(difference)));
        // One of the two lists is empty, so the sum is the number of articles cut, whichever
        // source was used.
        QCOMPARE(fast.state.OutputArticles.size() + fast.state.NewArticles.size(), qsizetype(count));
    }
}

// A page cut with the bytes it was read from: every article but the first (whose division is
// swapped) is the stretch of those bytes that its text encodes to, whatever the encoding, with
// bytes no encoding reads and characters of one, two, three and four bytes before it.
void TestArticles::pageBytesInEachEncoding_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("odd"); // bytes put into every article
    QTest::newRow("CP932: a lone lead byte") << TextEncoding::Cp932 << QByteArray("\x81");
    QTest::newRow("CP932: half-width kana") << TextEncoding::Cp932 << Cp932::Encode(u"ｱｲｳ");
    QTest::newRow("EUC-JP: a JIS X 0212 code cut short") << TextEncoding::EucJp << QByteArray("\x8f\xb0");
    QTest::newRow("EUC-JP: half-width kana") << TextEncoding::EucJp << QByteArray("\x8e\xb1");
    QTest::newRow("UTF-8: a sequence cut short") << TextEncoding::Utf8 << QByteArray("\xe3\x81");
    QTest::newRow("UTF-8: outside the BMP") << TextEncoding::Utf8 << QByteArray("\xf0\xa0\x80\x8b");
}

void TestArticles::pageBytesInEachEncoding()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, odd);
    const TextCodec &codec = CodecFor(encoding);
    const BbsTypeRecord type = Type({ u"<hr size=5>"_s, Hr, u"<hr size=3>"_s }, { u"投稿日："_s }, u"1"_s);
    QByteArray bytes = codec.encode(u"<title>板</title>日本語<hr size=5>");
    for (int i = 0; i < 30; ++i) {
        bytes += codec.encode(Date(59 - i)) + odd + codec.encode(u"<blockquote>本文%1</blockquote>"_s.arg(i));
        bytes += codec.encode(i + 1 < 30 ? Hr : u"<hr size=3>"_s);
    }
    bytes += codec.encode(u"おわり");
    const QString text = codec.decode(bytes);
    for (const ArticleSource source : { ArticleSource::OutputFile, ArticleSource::InputPage }) {
        const PageCut plain = CutPage(SharedText(text), type, u"1"_s, source, std::nullopt, codec);
        const PageCut cut
            = CutPage(SharedText(text), type, u"1"_s, source, std::nullopt, codec, SharedBytes(bytes));
        QCOMPARE(cut.outcome, ExtractOutcome::Done);
        QCOMPARE(cut.articles.size(), qsizetype(30));
        QCOMPARE(plain.articles.size(), cut.articles.size());
        for (qsizetype i = 0; i < cut.articles.size(); ++i) {
            const ArticleRecord &r = cut.articles.at(i);
            QCOMPARE(r.DateKey, plain.articles.at(i).DateKey);
            QCOMPARE(r.text(codec).toString(), plain.articles.at(i).Text.toString());
            QCOMPARE(r.Bytes.isEmpty(), i == 0);
            if (i > 0) {
                QCOMPARE(r.Bytes.view(), QByteArrayView(codec.encode(plain.articles.at(i).Text.view())));
                QCOMPARE(r.length(), plain.articles.at(i).Text.size());
            }
        }
        QCOMPARE(cut.lead.toString(), plain.lead.toString());
        QCOMPARE(cut.tail, plain.tail);
    }
}

void TestArticles::realPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("headerEnd"); // the header's last characters
    QTest::addColumn<QString>("footerStart");
    const QString formEnd = u"<input type=submit value=\"投稿／リロード\">\n</form>\n"_s;
    QTest::newRow("board-a after three posts")
        << u"board-a/after-post3.html"_s
        << QStringList { u"19981220104621"_s, u"19981220104619"_s, u"19981220104617"_s } << formEnd
        << u"<hr><p>"_s;
    QTest::newRow("board-b after three posts")
        << u"board-b/after-post3.html"_s
        << QStringList { u"19981220104641"_s, u"19981220104639"_s, u"19981220104637"_s } << formEnd
        << u"<hr><p>"_s;
    // The articles run from old to new here. With no output file read there is no reference key,
    // so the order of the dates does not stop the cut.
    QTest::newRow("board-a past log, oldest first")
        << u"board-a/pastlog-1261220.html"_s
        << QStringList { u"19981220104617"_s, u"19981220104619"_s, u"19981220104621"_s }
        << u"alink=\"#ff0000\">\n"_s << u"<hr>"_s;
}

void TestArticles::realPages()
{
    QFETCH(QString, file);
    QFETCH(QStringList, keys);
    QFETCH(QString, headerEnd);
    QFETCH(QString, footerStart);

    const QString page = ReadRealPage(file);
    Bind fast, slow;
    const qint64 weight = Cp932::ByteLength(page);
    fast.outcomes.append(ExtractArticles(
        fast.ctx, fast.state, page, RealPageType(), u"0"_s, ArticleSource::InputPage, weight, 5, 95));
    slow.outcomes.append(plain::Extract(
        slow.ctx, slow.state, page, RealPageType(), u"0"_s, ArticleSource::InputPage, weight, 5, 95));
    QCOMPARE(fast.outcomes.first(), ExtractOutcome::Done);

    QStringList read;
    // Header and articles are joined in page order, to be compared with the page once the footer
    // is added.
    QString joined = fast.state.PageHeader.toString();
    for (const ArticleRecord &r : std::as_const(fast.state.NewArticles)) {
        read.append(r.DateKey);
        QVERIFY(r.Text.view().startsWith(Hr));
        QVERIFY(r.Text.view().contains(u"</blockquote>"_s));
        joined += r.Text.view();
    }
    QCOMPARE(read, keys);
    QVERIFY2(fast.state.PageHeader.view().endsWith(headerEnd),
        qPrintable(Show(fast.state.PageHeader.view().right(60).toString())));
    QVERIFY(fast.state.PageFooter.startsWith(footerStart));
    // The header's own "<hr>" stays in it, and nothing of the page is lost.
    QCOMPARE(joined + fast.state.PageFooter, page);
    QCOMPARE(Difference(fast, slow), QString());
}

// The output file written after two posts read back, then the page after the third: the two
// articles it already holds are read again (the oldest has the reference key), the new one
// comes first.
void TestArticles::realPagesBind()
{
    const QString output = ReadRealPage(u"board-a/after-post2.html"_s);
    const QString input = ReadRealPage(u"board-a/after-post3.html"_s);
    Bind b;
    QCOMPARE(ExtractArticles(b.ctx, b.state, output, RealPageType(), u"0"_s, ArticleSource::OutputFile,
                 Cp932::ByteLength(output), 5, 50),
        ExtractOutcome::Done);
    QCOMPARE(b.state.OutputArticles.size(), qsizetype(2));
    // The older of the two posts is last and becomes the reference key for the page that follows.
    QCOMPARE(b.state.OutputArticles.last().DateKey, u"19981220104617"_s);
    const QString header = b.state.PageHeader.toString();
    QCOMPARE(ExtractArticles(b.ctx, b.state, input, RealPageType(), u"0"_s, ArticleSource::InputPage,
                 Cp932::ByteLength(input), 50, 95),
        ExtractOutcome::Done);
    QStringList keys;
    for (const ArticleRecord &r : std::as_const(b.state.NewArticles))
        keys.append(r.DateKey);
    // The key ending in 17 equals the reference and is not smaller, so the cut runs on to the end
    // of the page and no placeholder is left.
    QCOMPARE(keys, (QStringList { u"19981220104621"_s, u"19981220104619"_s, u"19981220104617"_s }));
    // The header came from the output file; as it is not empty, the input page does not replace
    // it.
    QCOMPARE(b.state.PageHeader.toString(), header);
    QVERIFY(b.ctx.ResultLog.isEmpty());
}

// Runs with a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestArticles)
#include "tst_articles.moc"
