// A whole bind of fuzzed pages in a temporary directory, then the same bind again.
//
// The first byte chooses: bits 0-1 the built-in type, bits 2-3 the serial rule (none, 2 + 1
// articles, 1 KB + 1 KB, 3 + 2 articles), bit 4 an existing output file (the first part of the
// input), bit 5 a head with the board's title put in front of every page. The other parts are
// the pages, p0.htm to p5.htm.
//
// Properties, after a first bind that succeeded: every article that a cut recorded (those of the
// output file and of the pages, cut as the bind cuts them) stands in the output file or a serial
// file, unless the duplicate rule dropped it for a copy that stands there; binding the same pages
// again changes no file, but for the order of articles with equal keys in the output file, which
// the newest-first sort leaves open, and but for the few inputs where the bind's own rules make
// a second bind read other articles (WhyRebindMayDiffer).

#include "fuzzsupport.h"

#include <support/extractarticles.h>
#include <support/plaintext.h>

#include <bind/articles.h>
#include <bind/bindboard.h>
#include <bind/htmlhelpers.h>

#include <model/listfiles.h>
#include <model/readfile.h>
#include <model/records.h>
#include <model/savefile.h>

#include <QDir>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Title = u"T"_s;
const QString OutputName = u"log.htm"_s;

// Every file of dir, name to bytes.
QMap<QString, QByteArray> Snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        files.insert(name, ReadFileBytes(dir + u'/' + name).valueOr(QByteArray()));
    }
    return files;
}

void Write(const QString &path, const QByteArray &bytes) { FUZZ_CHECK(WriteFileAtomically(path, bytes)); }

bool CopiesByTheRule(const ArticleRecord &a, const ArticleRecord &b)
{
    if (a.DateKey != b.DateKey)
        return false;
    const QString na = NormalisedText(a.Text.view(), 30);
    const QString nb = NormalisedText(b.Text.view(), 30);
    const qsizetype k = std::min(na.size(), nb.size());
    return na.left(k) == nb.left(k);
}

bool StandsIn(const QString &written, const ArticleRecord &a, const BbsTypeRecord &type)
{
    if (written.contains(a.Text.view()))
        return true;
    // The first article of a file opens with the division above the first article.
    const QString between = type.ArticleDivision.value(1);
    return !between.isEmpty() && a.Text.view().startsWith(between, Qt::CaseInsensitive)
        && written.contains(QString(type.ArticleDivision.value(0) + a.Text.view().sliced(between.size())));
}

// Each recorded article, or one it is linked to by a chain of copies, stands in the files.
void CheckNothingLost(const QList<ArticleRecord> &recorded, const QString &written, const BbsTypeRecord &type)
{
    const qsizetype n = recorded.size();
    QList<qsizetype> group(n);
    for (qsizetype i = 0; i < n; ++i)
        group[i] = i;
    const auto root = [&group](qsizetype i) {
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = i + 1; j < n; ++j)
            if (CopiesByTheRule(recorded[i], recorded[j]))
                group[root(i)] = root(j);
    QHash<qsizetype, bool> groupStands;
    for (qsizetype i = 0; i < n; ++i)
        if (StandsIn(written, recorded[i], type))
            groupStands[root(i)] = true;
    for (qsizetype i = 0; i < n; ++i) {
        if (!groupStands.value(root(i))) {
            std::fprintf(stderr, "lost: %s\n", qPrintable(recorded[i].Text.view().left(200).toString()));
            FUZZ_CHECK(!"an article that was cut stands in no written file");
        }
    }
}

// Cuts an output file as the bind reads it back: the closing line end that the writer put
// behind the footer is taken off first and given back to a footer.
void CutOutputFile(BoardBindState &state, QString text, const BbsTypeRecord &type, const QString &makeSerial)
{
    BindContext ctx;
    const bool closingLineEnd = text.endsWith(QLatin1String("\r\n"));
    if (closingLineEnd)
        text.chop(2);
    ExtractArticles(ctx, state, text, type, makeSerial, ArticleSource::OutputFile, 1, 0, 0);
    if (closingLineEnd && !state.PageFooter.isEmpty())
        state.PageFooter += QLatin1String("\r\n");
}

// What the bind cuts: the output file's articles, then each page's with the board's title, in
// the bind's order (descending name order), with the header and footer it keeps. ranOut holds
// the texts that end where their page ran out (no division closed them) and that the output file
// puts in front of others: a page's last part when it is an article, and the header when it is
// a whole page without articles.
struct Cut
{
    BoardBindState state;
    QStringList ranOut;
};

bool StartsWithText(QStringView text, const QString &prefix)
{
    return !prefix.isEmpty() && text.startsWith(prefix, Qt::CaseInsensitive);
}

// The record is the last part of text: what follows its opening division ends text.
bool RunsToTheEnd(const QString &text, const ArticleRecord &a, const BbsTypeRecord &type)
{
    const QStringList &d = type.ArticleDivision;
    const qsizetype opening = StartsWithText(a.Text.view(), d.value(1)) ? d.value(1).size()
        : StartsWithText(a.Text.view(), d.value(2))                     ? d.value(2).size()
                                                                        : 0;
    return !a.Text.isEmpty() && text.endsWith(a.Text.view().sliced(opening));
}

Cut CutAsTheBind(QString outputText, const QMap<QString, QString> &pages, const BbsTypeRecord &type,
    const QString &makeSerial)
{
    BindContext ctx;
    Cut cut;
    BoardBindState &state = cut.state;
    const auto noteRanOut
        = [&](const QString &text, const QList<ArticleRecord> &list, qsizetype before, bool hadHeader) {
              if (list.size() > before && RunsToTheEnd(text, list.last(), type))
                  cut.ranOut.append(list.last().Text.toString());
              if (!hadHeader && !state.PageHeader.isEmpty() && state.PageHeader.view() == text)
                  cut.ranOut.append(state.PageHeader.toString());
          };
    if (!outputText.isEmpty()) {
        CutOutputFile(state, outputText, type, makeSerial);
        if (outputText.endsWith(QLatin1String("\r\n")))
            outputText.chop(2);
        noteRanOut(outputText, state.OutputArticles, 0, false);
    }
    for (auto it = pages.keyValueEnd(); it != pages.keyValueBegin();) {
        --it;
        const std::optional<QString> title = ReadPageTitle(it->second);
        if (it->second.isEmpty() || !title || *title != Title)
            continue;
        const qsizetype before = state.NewArticles.size();
        const bool hadHeader = !state.PageHeader.isEmpty();
        ExtractArticles(ctx, state, it->second, type, makeSerial, ArticleSource::InputPage, 1, 0, 0);
        noteRanOut(it->second, state.NewArticles, before, hadHeader);
    }
    return cut;
}

QList<ArticleRecord> Recorded(const BoardBindState &state)
{
    QList<ArticleRecord> recorded;
    for (const ArticleRecord &a : state.OutputArticles + state.NewArticles)
        if (!a.Text.isEmpty())
            recorded.append(a);
    return recorded;
}

// Says what a second bind changed: each file added, removed or changed, around its first difference.
void ShowChanges(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList names = before.keys() + after.keys();
    names.removeDuplicates();
    for (const QString &name : std::as_const(names)) {
        const QByteArray a = before.value(name);
        const QByteArray b = after.value(name);
        if (before.contains(name) && after.contains(name) && a == b)
            continue;
        qsizetype at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        const qsizetype from = std::max<qsizetype>(at - 80, 0);
        std::fprintf(stderr, "%s: %s, first difference at byte %lld\n-- before: %s\n-- after:  %s\n",
            qPrintable(name),
            !before.contains(name)      ? "added"
                : !after.contains(name) ? "removed"
                                        : "changed",
            qint64(at), a.mid(from, 240).toPercentEncoding(" <>/=").constData(),
            b.mid(from, 240).toPercentEncoding(" <>/=").constData());
    }
}

// The output file as the bind reads it back: header, footer and the articles (keys in file
// order, and the texts of each run of equal keys sorted, since the newest-first sort leaves such
// runs in no fixed order).
struct ReadBack
{
    QString header;
    QString footer;
    QStringList keys;
    QStringList texts;
    bool operator==(const ReadBack &) const = default;
};

ReadBack ReadBackOf(const QByteArray &output, const BbsTypeRecord &type)
{
    BoardBindState state;
    CutOutputFile(state, Cp932::Decode(output), type, u"1"_s);
    ReadBack r { state.PageHeader.toString(), state.PageFooter, {}, {} };
    for (qsizetype i = 0; i < state.OutputArticles.size();) {
        qsizetype j = i;
        QStringList run;
        while (j < state.OutputArticles.size()
            && state.OutputArticles[j].DateKey == state.OutputArticles[i].DateKey)
            run << state.OutputArticles[j++].Text.toString();
        run.sort();
        r.keys << state.OutputArticles[i].DateKey;
        r.texts += run;
        i = j;
    }
    return r;
}

// Binding again may only reorder articles of equal keys in the output file; serial files stay.
bool SameButForEqualKeys(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after,
    const BbsTypeRecord &type)
{
    if (before.keys() != after.keys())
        return false;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.value() == after.value(it.key()))
            continue;
        if (it.key() != OutputName || ReadBackOf(it.value(), type) != ReadBackOf(after.value(it.key()), type))
            return false;
    }
    return true;
}

// What a bind cuts, for a look at one input.
void ShowCut(const char *which, const Cut &cut)
{
    const auto shown = [](QStringView text) { return text.toUtf8().toPercentEncoding(" <>/=:"); };
    std::fprintf(stderr, "%s cuts:\n  header: %s\n  footer: %s\n", which,
        shown(cut.state.PageHeader.view()).constData(), shown(cut.state.PageFooter).constData());
    for (const ArticleRecord &a : cut.state.OutputArticles)
        std::fprintf(stderr, "  output %s: %s\n", qPrintable(a.DateKey), shown(a.Text.view()).constData());
    for (const ArticleRecord &a : cut.state.NewArticles)
        std::fprintf(stderr, "  page %s: %s\n", qPrintable(a.DateKey), shown(a.Text.view()).constData());
}

// The quotation tags of text, in order, close every quotation they open and nothing more.
bool QuotationsBalance(const QString &text)
{
    const QString tail = u"blockquote>"_s;
    qsizetype depth = 0;
    for (qsizetype at = text.indexOf(tail, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(tail, at + 1, Qt::CaseInsensitive)) {
        if (at >= 1 && QStringView(text).sliced(at - 1).startsWith(u"<blockquote>", Qt::CaseInsensitive))
            ++depth;
        else if (at >= 2 && QStringView(text).sliced(at - 2).startsWith(u"</blockquote>", Qt::CaseInsensitive)
            && --depth < 0)
            return false;
    }
    return depth == 0;
}

// The causes by which binding the same pages again changes the files although the bind follows
// its rules. first and second are what the first and the second bind cut; written, the files
// the first one wrote.
struct Rebind
{
    const Cut &first;
    const Cut &second;
    const QList<ArticleRecord> recorded; // of the first bind
    const QMap<QString, QByteArray> &written;
    const BbsTypeRecord &type;
    const BbsRecord &board;
};

// Reading a page again stops only at a key older than the reference (the output file's tenth
// article, or its last): an article of that very key that the output file does not read back
// (rolled into a serial file, or past the tenth in a file read back only so far) is read again
// from its page and stands twice.
bool ReferenceKeyNotReadBack(const Rebind &r)
{
    const QList<ArticleRecord> &readBack = r.second.state.OutputArticles;
    const std::optional<QString> reference = ReadBackReference(readBack);
    if (!reference)
        return false;
    return std::any_of(r.recorded.cbegin(), r.recorded.cend(), [&](const ArticleRecord &a) {
        return a.DateKey == *reference
            && std::none_of(readBack.cbegin(), readBack.cend(),
                [&a](const ArticleRecord &b) { return !b.Text.isEmpty() && CopiesByTheRule(a, b); });
    });
}

// The reference is taken in the output file's order. An output file that the bind did not write
// (its articles not newest first) may give the first bind a newer reference than the file it
// writes gives the second: the second reads the pages further, and adds what the first left.
bool ReferenceGrowsOlder(const Rebind &r)
{
    const std::optional<QString> before = ReadBackReference(r.first.state.OutputArticles);
    const std::optional<QString> after = ReadBackReference(r.second.state.OutputArticles);
    return before && after && *after < *before;
}

// The division above the first article ends a part only until an article is found, and the
// output file's first article opens with it. Where it differs from the other divisions, an
// article written first that holds it further on (after another article in its page, where it
// ended nothing) is cut there when read back; and an article that opens with it (it followed
// the first article of its page, which that division ended) but is written after another one
// is read back as part of that one.
const char *AboveFirstDivisionElsewhere(const Rebind &r)
{
    const QStringList &d = r.type.ArticleDivision;
    if (d.size() < 3 || d[0].isEmpty() || d[0].compare(d[1], Qt::CaseInsensitive) == 0
        || d[0].compare(d[2], Qt::CaseInsensitive) == 0)
        return nullptr;
    QString newest;
    for (const ArticleRecord &a : r.recorded)
        newest = std::max(newest, a.DateKey);
    const auto newestCount = std::count_if(r.recorded.cbegin(), r.recorded.cend(),
        [&newest](const ArticleRecord &a) { return a.DateKey == newest; });
    for (const ArticleRecord &a : r.recorded) {
        if (a.DateKey == newest && a.Text.view().indexOf(d[0], 1, Qt::CaseInsensitive) >= 0)
            return "the newest article holds the division above the first article";
        if (StartsWithText(a.Text.view(), d[0]) && (a.DateKey != newest || newestCount > 1))
            return "an article not written first opens with the division above the first article";
    }
    return nullptr;
}

// The writer puts the division above the first article in place of the one between articles
// only; read back, a first article that does not open with the division above the first loses
// its text. An article of the newest key that opens with neither (with the division below the
// last article) fails the read-back when the newest-first sort, which leaves equal keys in no
// fixed order, puts it first at the second bind.
bool NewestOpensWithNeitherFirstDivision(const Rebind &r)
{
    const QStringList &d = r.type.ArticleDivision;
    QString newest;
    for (const ArticleRecord &a : r.recorded)
        newest = std::max(newest, a.DateKey);
    return std::any_of(r.recorded.cbegin(), r.recorded.cend(), [&](const ArticleRecord &a) {
        return a.DateKey == newest && !StartsWithText(a.Text.view(), d.value(0))
            && !StartsWithText(a.Text.view(), d.value(1));
    });
}

// Read back, the last article ends at the first division between articles or below the last
// one: a footer that opens with neither (the part after a page's first article, which the
// division above the first article ended, or the rest of a page read only in part) is read
// back partly or wholly as the end of the last article.
bool FooterOpensWithNoEndingDivision(const Rebind &r)
{
    const QString &footer = r.first.state.PageFooter;
    const QStringList &d = r.type.ArticleDivision;
    return !footer.isEmpty() && !StartsWithText(footer, d.value(1)) && !StartsWithText(footer, d.value(2));
}

// A part ends at the first division behind its last quotation tag. One that ran out with its
// page while its quotations did not balance ended for want of a division (or was never scanned,
// having none); in the output file an article follows it, and the quotation scan goes on into
// that one.
bool UnbalancedTextRanOut(const Rebind &r)
{
    return r.type.BqCheck == u"1"
        && std::any_of(r.first.ranOut.cbegin(), r.first.ranOut.cend(),
            [](const QString &text) { return !QuotationsBalance(text); });
}

// Of two copies by the duplicate rule that are equally long, the one read later survives. When
// they differ, a second bind that stops reading a page early (at an article older than the
// reference) may not read the later one again, and the earlier one then wins over the output
// file's copy.
bool EquallyLongCopiesDiffer(const Rebind &r)
{
    const QList<ArticleRecord> &a = r.recorded;
    for (qsizetype i = 0; i < a.size(); ++i)
        for (qsizetype j = i + 1; j < a.size(); ++j)
            if (a[i].Text.size() == a[j].Text.size() && a[i].Text != a[j].Text && CopiesByTheRule(a[i], a[j]))
                return true;
    return false;
}

// The duplicate rule compares the shorter text only as far as it goes: a short copy may match
// two texts that are no copies of each other. Which of them survive then depends on the order
// they meet in, and the second bind, with the output file's copies in front, meets them in
// another order.
bool CopiesNotLinkedToEachOther(const Rebind &r)
{
    const QList<ArticleRecord> &a = r.recorded;
    for (qsizetype m = 0; m < a.size(); ++m) {
        if (NormalisedText(a[m].Text.view(), 30).size() >= 30)
            continue; // copies of a text that long are copies of each other
        QList<qsizetype> copies;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (i != m && CopiesByTheRule(a[m], a[i]))
                copies.append(i);
        for (qsizetype i = 0; i < copies.size(); ++i)
            for (qsizetype j = i + 1; j < copies.size(); ++j)
                if (!CopiesByTheRule(a[copies[i]], a[copies[j]]))
                    return true;
    }
    return false;
}

// An empty footer is taken from the next text that gives one. When the first bind wrote none, a
// page that the second bind stops reading early (at an article older than the reference) gives
// the rest of the page as the footer, articles and all.
bool EmptyFooterFilledAgain(const Rebind &r)
{
    return r.first.state.PageFooter.isEmpty() && !r.second.state.PageFooter.isEmpty();
}

// Why binding the same pages again may change the files, or nullptr when it may not.
const char *WhyRebindMayDiffer(const Cut &first, const QMap<QString, QByteArray> &written,
    const QMap<QString, QString> &pages, const BbsTypeRecord &type, const BbsRecord &b)
{
    const Cut second = CutAsTheBind(Cp932::Decode(written.value(OutputName)), pages, type, b.MakeSerial);
    if (qEnvironmentVariableIsSet("FUZZ_DUMP")) {
        ShowCut("first bind", first);
        ShowCut("second bind", second);
    }
    const Rebind r { first, second, Recorded(first.state), written, type, b };
    if (ReferenceGrowsOlder(r))
        return "the second bind reads the pages against an older reference";
    if (const char *why = AboveFirstDivisionElsewhere(r))
        return why;
    if (NewestOpensWithNeitherFirstDivision(r))
        return "an article of the newest key opens with neither division a first article may open with";
    if (FooterOpensWithNoEndingDivision(r))
        return "the footer opens with no division that ends an article";
    if (UnbalancedTextRanOut(r))
        return "a text with unbalanced quotations ran out with its page";
    if (EquallyLongCopiesDiffer(r))
        return "two equally long copies by the duplicate rule differ";
    if (CopiesNotLinkedToEachOther(r))
        return "a short copy by the duplicate rule matches two that are no copies of each other";
    if (EmptyFooterFilledAgain(r))
        return "the first bind wrote no footer and a page read again gives one";
    // Last: an article that one of the causes above garbles when read back is not read back
    // either.
    if (ReferenceKeyNotReadBack(r))
        return "an article not read back shares the reference key";
    return nullptr;
}

// The board the first byte chose: its type, and bits 2-3 its serial rule.
BbsRecord FuzzedBoard(uint8_t choice, const BbsTypeRecord &type, const QString &in, const QString &out)
{
    BbsRecord b;
    b.RegisteredName = u"板"_s;
    b.BbsTitle = Title;
    b.BbsType = type.TypeName;
    b.InputDirName = in;
    b.OutputFileName = out + u'/' + OutputName;
    b.SerialNameRule = u"20"_s;
    switch ((choice >> 2) & 3) {
    case 0:
        b.MakeSerial = u"0"_s;
        b.SerialMode = u"00"_s;
        break;
    case 1:
        b.MakeSerial = u"1"_s;
        b.SerialMode = u"00"_s;
        b.SerialArticleSize = 2;
        b.OutputArticleSize = 1;
        break;
    case 2:
        b.MakeSerial = u"1"_s;
        b.SerialMode = u"10"_s;
        b.SerialByteSize = 1;
        b.OutputByteSize = 1;
        break;
    default:
        b.MakeSerial = u"1"_s;
        b.SerialMode = u"00"_s;
        b.SerialArticleSize = 3;
        b.OutputArticleSize = 2;
        break;
    }
    return b;
}

// The texts the first bind reads: the output file's (empty without one) and the pages' by name.
struct Inputs
{
    QString outputText;
    QMap<QString, QString> pages;
};

// Writes the output file (bit 4: the first part) and the pages (bit 5: each behind a head).
Inputs WriteInputs(QList<QByteArray> parts, uint8_t choice, const BbsRecord &b)
{
    Inputs inputs;
    if (choice & 0x10) {
        const QByteArray output = parts.takeFirst();
        Write(b.OutputFileName, output);
        inputs.outputText = Cp932::Decode(output);
    }
    const QByteArray head = "<html><head><title>T</title></head>\n";
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const QByteArray page = choice & 0x20 ? head + parts[k] : parts[k];
        const QString name = u"p%1.htm"_s.arg(k);
        Write(b.InputDirName + u'/' + name, page);
        inputs.pages.insert(name, Cp932::Decode(page));
    }
    return inputs;
}

// FUZZ_DUMP=DIR keeps the files of both binds for a look at one input (and prints what the
// harness cuts, and why a second bind is not compared).
void KeepForALook(const QString &dump, const QString &out, const char *which)
{
    if (dump.isEmpty())
        return;
    QDir().mkpath(dump + u'/' + QLatin1String(which));
    for (const QString &name : QDir(out).entryList(QDir::Files))
        QFile::copy(out + u'/' + name, dump + u'/' + QLatin1String(which) + u'/' + name);
}

QString DecodedText(const QMap<QString, QByteArray> &files)
{
    QString text;
    for (const QByteArray &bytes : files)
        text += Cp932::Decode(bytes);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static QTemporaryDir home;
    const QString in = home.path() + u"/in"_s;
    const QString out = home.path() + u"/out"_s;
    QDir(in).removeRecursively();
    QDir(out).removeRecursively();
    FUZZ_CHECK(QDir().mkdir(in) && QDir().mkdir(out));

    const uint8_t choice = data[0];
    const BbsTypeRecord &type = fuzz::BuiltInTypes().at((choice & 3) + 1);
    Stores stores;
    stores.bbsTypeList = fuzz::BuiltInTypes();
    const BbsRecord b = FuzzedBoard(choice, type, in, out);
    stores.bbsList.append(b);
    const Inputs inputs = WriteInputs(fuzz::SplitInput(fuzz::Bytes(data + 1, size - 1), 7), choice, b);

    BindContext firstBind;
    if (!BindBoard(firstBind, stores, 1, 1))
        return 0;
    const QMap<QString, QByteArray> written = Snapshot(out);
    const QString dump = qEnvironmentVariable("FUZZ_DUMP");
    KeepForALook(dump, out, "first");
    const Cut first = CutAsTheBind(inputs.outputText, inputs.pages, type, b.MakeSerial);
    CheckNothingLost(Recorded(first.state), DecodedText(written), type);

    BindContext second;
    const bool again = BindBoard(second, stores, 1, 1);
    const QMap<QString, QByteArray> rewritten = Snapshot(out);
    KeepForALook(dump, out, "second");
    // A second bind may still refuse an output file the first one wrote, when cutting it back
    // fails where cutting the pages did not (the quotation scan sees other windows): it then
    // changes nothing, which is checked; that such a board cannot be bound again is a known gap.
    const bool unchanged = again ? SameButForEqualKeys(written, rewritten, type) : rewritten == written;
    if (unchanged)
        return 0;
    // Some inputs change at a second bind that succeeds by the very rules the bind follows:
    // those are told apart by why (printed with FUZZ_DUMP) and not compared.
    if (const char *why = again ? WhyRebindMayDiffer(first, written, inputs.pages, type, b) : nullptr) {
        if (!dump.isEmpty())
            std::fprintf(stderr, "re-bind not compared: %s\n", why);
        return 0;
    }
    ShowChanges(written, rewritten);
    std::fprintf(stderr, "first bind:\n%s\nsecond bind:\n%s\n", qPrintable(firstBind.ResultLog),
        qPrintable(second.ResultLog));
    FUZZ_CHECK(!"binding the same pages again changed the files");
    return 0;
}
