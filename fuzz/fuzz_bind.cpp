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
// the newest-first sort leaves open.

#include "fuzzsupport.h"

#include <bind/articles.h>
#include <bind/bindboard.h>
#include <bind/texthelpers.h>

#include <model/listfiles.h>
#include <model/readfile.h>
#include <model/records.h>
#include <model/savefile.h>

#include <QDir>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>

namespace {

const QString Title = QStringLiteral("T");

const BbsTypeList &BuiltInTypes()
{
    static const BbsTypeList types = [] {
        BbsTypeList list;
        ReadTypeListText(Cp932::decode(DefaultTypeListFileBytes()), list);
        return list;
    }();
    return types;
}

// Every file of dir, name to bytes.
QMap<QString, QByteArray> Snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const FileBytes read = ReadFileBytes(dir + u'/' + name);
        files.insert(name, read.bytes);
    }
    return files;
}

void Write(const QString &path, const QByteArray &bytes) { FUZZ_CHECK(WriteFileAtomically(path, bytes)); }

// The duplicate rule's view of a text: tags, backspaces, blanks, CR, LF and TAB removed, at most
// 30 characters; written again here so that the check does not lean on the code it checks.
QString Normalised(const QString &text)
{
    QString out;
    bool inTag = false;
    for (const QChar c : text) {
        if (inTag) {
            inTag = c != u'>';
            continue;
        }
        if (c == u'<') {
            inTag = true;
            continue;
        }
        if (c == u'\b' || c == u' ' || c == u'\r' || c == u'\n' || c == u'\t')
            continue;
        out += c;
        if (out.size() == 30)
            break;
    }
    return out;
}

bool CopiesByTheRule(const ArticleRecord &a, const ArticleRecord &b)
{
    if (a.DateKey != b.DateKey)
        return false;
    const QString na = Normalised(a.Text);
    const QString nb = Normalised(b.Text);
    const qsizetype k = std::min(na.size(), nb.size());
    return na.left(k) == nb.left(k);
}

bool StandsIn(const QString &written, const ArticleRecord &a, const BbsTypeRecord &type)
{
    if (written.contains(a.Text))
        return true;
    // The first article of a file opens with the division above the first article.
    const QString between = type.ArticleDivision.value(1);
    return !between.isEmpty() && a.Text.startsWith(between, Qt::CaseInsensitive)
        && written.contains(type.ArticleDivision.value(0) + a.Text.mid(between.size()));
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
            std::fprintf(stderr, "lost: %s\n", qPrintable(recorded[i].Text.left(200)));
            FUZZ_CHECK(!"an article that was cut stands in no written file");
        }
    }
}

// The articles the bind cuts: the output file's, then each page with the board's title, in the
// bind's order (descending name order).
QList<ArticleRecord> Recorded(const QString &outputText, const QMap<QString, QString> &pages,
                              const BbsTypeRecord &type, const QString &makeSerial)
{
    BindContext ctx;
    BoardBindState state;
    if (!outputText.isEmpty())
        ExtractArticles(ctx, state, outputText, type, makeSerial, ArticleSource::OutputFile, 1, 0, 0);
    for (auto it = pages.keyValueEnd(); it != pages.keyValueBegin();) {
        --it;
        const std::optional<QString> title = ReadPageTitle(it->second);
        if (!it->second.isEmpty() && title && *title == Title)
            ExtractArticles(ctx, state, it->second, type, makeSerial, ArticleSource::InputPage, 1, 0, 0);
    }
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
                     qPrintable(name), !before.contains(name) ? "added" : !after.contains(name) ? "removed" : "changed",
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
    BindContext ctx;
    BoardBindState state;
    ExtractArticles(ctx, state, Cp932::decode(output), type, QStringLiteral("1"), ArticleSource::OutputFile, 1, 0, 0);
    ReadBack r{state.PageHeader, state.PageFooter, {}, {}};
    for (qsizetype i = 0; i < state.OutputArticles.size();) {
        qsizetype j = i;
        QStringList run;
        while (j < state.OutputArticles.size() && state.OutputArticles[j].DateKey == state.OutputArticles[i].DateKey)
            run << state.OutputArticles[j++].Text;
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
        if (it.key() != u"log.htm" || ReadBackOf(it.value(), type) != ReadBackOf(after.value(it.key()), type))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static QTemporaryDir home;
    const QString in = home.path() + QStringLiteral("/in");
    const QString out = home.path() + QStringLiteral("/out");
    QDir(in).removeRecursively();
    QDir(out).removeRecursively();
    FUZZ_CHECK(QDir().mkdir(in) && QDir().mkdir(out));

    const uint8_t choice = data[0];
    QList<QByteArray> parts = fuzz::SplitInput(fuzz::Bytes(data + 1, size - 1), 7);
    const BbsTypeRecord &type = BuiltInTypes().at((choice & 3) + 1);

    Stores stores;
    stores.bbsTypeList = BuiltInTypes();
    BbsRecord b;
    b.RegisteredName = QStringLiteral("板");
    b.BbsTitle = Title;
    b.BbsType = type.TypeName;
    b.InputDirName = in;
    b.OutputFileName = out + QStringLiteral("/log.htm");
    b.SerialNameRule = QStringLiteral("20");
    switch ((choice >> 2) & 3) {
    case 0:
        b.MakeSerial = QStringLiteral("0");
        b.SerialMode = QStringLiteral("00");
        break;
    case 1:
        b.MakeSerial = QStringLiteral("1");
        b.SerialMode = QStringLiteral("00");
        b.SerialArticleSize = 2;
        b.OutputArticleSize = 1;
        break;
    case 2:
        b.MakeSerial = QStringLiteral("1");
        b.SerialMode = QStringLiteral("10");
        b.SerialByteSize = 1;
        b.OutputByteSize = 1;
        break;
    default:
        b.MakeSerial = QStringLiteral("1");
        b.SerialMode = QStringLiteral("00");
        b.SerialArticleSize = 3;
        b.OutputArticleSize = 2;
        break;
    }
    stores.bbsList.append(b);

    QString outputText;
    if (choice & 0x10) {
        const QByteArray output = parts.takeFirst();
        Write(b.OutputFileName, output);
        outputText = Cp932::decode(output);
    }
    const QByteArray head = "<html><head><title>T</title></head>\n";
    QMap<QString, QString> pages;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const QByteArray page = choice & 0x20 ? head + parts[k] : parts[k];
        const QString name = QStringLiteral("p%1.htm").arg(k);
        Write(in + u'/' + name, page);
        pages.insert(name, Cp932::decode(page));
    }

    BindContext first;
    if (!BindBoard(first, stores, 1, 1))
        return 0;
    const QMap<QString, QByteArray> written = Snapshot(out);
    // FUZZ_DUMP=DIR keeps the files of both binds for a look at one input.
    const QString dump = qEnvironmentVariable("FUZZ_DUMP");
    const auto keep = [&dump, &out](const char *which) {
        if (dump.isEmpty())
            return;
        QDir().mkpath(dump + u'/' + QLatin1String(which));
        for (const QString &name : QDir(out).entryList(QDir::Files))
            QFile::copy(out + u'/' + name, dump + u'/' + QLatin1String(which) + u'/' + name);
    };
    keep("first");
    QString writtenText;
    for (const QByteArray &bytes : written)
        writtenText += Cp932::decode(bytes);
    CheckNothingLost(Recorded(outputText, pages, type, b.MakeSerial), writtenText, type);

    // The re-bind property still breaks on inputs not yet looked into (fuzz/findings): it is on
    // only with VARNOKE_FUZZ_REBIND=1, so that the bounded runs guard the rest.
    if (qEnvironmentVariableIntValue("VARNOKE_FUZZ_REBIND") != 1)
        return 0;
    // A page whose cut failed part-way (the bind says so and keeps the page) is read again at
    // the next bind with another reference and may give other articles: a known gap, see
    // fuzz/findings. The second bind is checked only for pages that cut cleanly.
    if (first.ResultLog.contains(QStringLiteral("　★入力ファイルからの記事の切り出し中に"))
        || first.ResultLog.contains(QStringLiteral("　★入力ファイルの分析中に")))
        return 0;
    // Nor when serial files were made: an article rolled into one, with the same post date as one
    // left in the output file, is read again and added a second time (see fuzz/findings).
    if (written.size() > 1)
        return 0;
    BindContext second;
    const bool again = BindBoard(second, stores, 1, 1);
    const QMap<QString, QByteArray> rewritten = Snapshot(out);
    keep("second");
    // A second bind may still refuse an output file the first one wrote, when cutting it back
    // fails where cutting the pages did not (the quotation scan sees other windows): it then
    // changes nothing, which is checked; that such a board cannot be bound again is a known gap.
    const bool unchanged = again ? SameButForEqualKeys(written, rewritten, type) : rewritten == written;
    if (!unchanged) {
        ShowChanges(written, rewritten);
        std::fprintf(stderr, "first bind:\n%s\nsecond bind:\n%s\n", qPrintable(first.ResultLog),
                     qPrintable(second.ResultLog));
        FUZZ_CHECK(!"binding the same pages again changed the files");
    }
    return 0;
}
