#include "../support/extractarticles.h"
#include "../support/plaintext.h"

#include <bind/dedupsort.h>

#include <model/textcodec.h>

#include <QRandomGenerator>
#include <QTest>
#include <QThreadPool>

using namespace Qt::Literals::StringLiterals;

namespace {

// The plain all-pairs loops, whose results the fast versions must give exactly.
void PlainRemoveDuplicates(QList<ArticleRecord> &a)
{
    // The size is signed: an empty list gives the bound -1 and the loop does not run.
    const qsizetype n = a.size();
    for (qsizetype i = 0; i < n - 1; ++i) {
        for (qsizetype j = i + 1; j < n; ++j) {
            // Removed records are blanked in place, so the indexes hold, and this test for empty
            // text keeps them from matching again.
            if (a[i].Text.isEmpty() || a[j].Text.isEmpty() || a[j].DateKey != a[i].DateKey)
                continue;
            const QString x = NormalisedText(a[i].Text.view());
            const QString y = NormalisedText(a[j].Text.view());
            // The shorter text sets the length compared, up to 30. So "ab" matches both "abc" and
            // "abd", which do not match each other, and the outcome depends on the order of the
            // scan.
            const qsizetype k = std::min<qsizetype>(std::min(x.size(), y.size()), 30);
            if (x.left(k) != y.left(k))
                continue;
            // Raw length decides, and a tie drops the earlier record. Once a[i] is blank it has
            // nothing left to compare, hence the break; otherwise a[i] goes on to meet later
            // records.
            if (a[j].Text.size() >= a[i].Text.size()) {
                a[i] = ArticleRecord();
                break;
            }
            a[j] = ArticleRecord();
        }
    }
}

// This exchange sort is not stable, and the fast sort must give the same order among equal keys.
// Keys 1a, 1b, 2 become 2, 1b, 1a: the swap that brings 2 forward carries 1a behind 1b.
void PlainSort(QList<ArticleRecord> &a)
{
    const qsizetype n = a.size();
    for (qsizetype i = 0; i < n - 1; ++i)
        for (qsizetype j = i + 1; j < n; ++j)
            if (a[i].DateKey < a[j].DateKey)
                a.swapItemsAt(i, j);
}

// Random lists with few distinct keys and texts that often share their first characters.
QList<ArticleRecord> RandomArticles(QRandomGenerator &rng, int n, int keys, bool mixedKeys = false)
{
    // A long tag and long text put the 30th normalised character past the first few hundred
    // bytes, which is as far as an article held as bytes is decoded at first.
    static const QStringList pieces = { u"<hr>"_s, u"a"_s, u"b"_s, u" "_s, u"\r\n"_s, u"<b>"_s, u"\t"_s,
        u"　"_s, u"c"_s, u"<"_s, u">"_s, u"abcdefghij"_s, u"<a href=\""_s + QString(120, u'h') + u"\">"_s,
        u"日本語の本文"_s.repeated(8) };
    QList<ArticleRecord> list;
    for (int i = 0; i < n; ++i) {
        ArticleRecord r;
        const int choice = rng.bounded(20);
        if (choice == 0) {
            list.append(r); // a placeholder
            continue;
        }
        r.DateKey = u"1999010112%1"_s.arg(rng.bounded(keys), 4, 10, QLatin1Char('0'));
        if (mixedKeys && rng.bounded(3) == 0) {
            // Keys that are not dates of one length: text order is not the order of numbers.
            static const QStringList odd = { u"9"_s, u"10"_s, u"010"_s, QString(), u"empty"_s,
                u"19990101120001x"_s, u"199901011200010"_s, u"1999010112000"_s, u"12345678901234567890"_s,
                u"12345678901234567891"_s, u"１９９９"_s };
            r.DateKey = odd.at(rng.bounded(int(odd.size())));
        }
        const int parts = rng.bounded(12);
        QString text;
        for (int p = 0; p < parts; ++p)
            text += pieces[rng.bounded(pieces.size())];
        r.Text = SharedText(text.isEmpty() ? u"x"_s : text);
        list.append(r);
    }
    return list;
}

QList<ArticleRecord> HeldAsText(const QList<ArticleRecord> &list, const TextCodec &codec)
{
    QList<ArticleRecord> texts;
    for (const ArticleRecord &r : list)
        texts.append(r.isEmpty() ? ArticleRecord() : ArticleRecord(r.DateKey, r.text(codec)));
    return texts;
}

// Both steps against the plain loops, one after the other as the merge runs them, with the
// records held as text and as bytes in each encoding.
void CompareWithPlain(const QList<ArticleRecord> &input)
{
    QList<ArticleRecord> expected = input;
    PlainRemoveDuplicates(expected);
    QList<ArticleRecord> got = input;
    RemoveDuplicateArticles(got);
    QCOMPARE(got, expected);
    for (const TextEncoding e : { TextEncoding::Cp932, TextEncoding::EucJp, TextEncoding::Utf8 }) {
        QList<ArticleRecord> held = HeldAsBytes(input, CodecFor(e));
        RemoveDuplicateArticles(held, CodecFor(e));
        QCOMPARE(HeldAsText(held, CodecFor(e)), expected);
    }

    PlainSort(expected);
    SortArticlesNewestFirst(got);
    QCOMPARE(got, expected);
}

} // namespace

class TestDedupSort : public QObject
{
    Q_OBJECT

private slots:
    void duplicates_data();
    void duplicates();
    void matchesPlainLoops_data();
    void matchesPlainLoops();
    void largeGroups();
    void longListsOnThePool_data();
    void longListsOnThePool();
};

void TestDedupSort::duplicates_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("keys");
    // Has one entry for each text; an empty string marks a removed record.
    QTest::addColumn<QStringList>("survivors");

    QTest::newRow("equal length keeps the later copy")
        << QStringList { u"<hr>abc"_s, u"<hr>abc"_s } << QStringList { u"1"_s, u"1"_s }
        << QStringList { QString(), u"<hr>abc"_s };
    QTest::newRow("longer raw text survives")
        << QStringList { u"<hr><b>abc</b>"_s, u"<hr>abc"_s } << QStringList { u"1"_s, u"1"_s }
        << QStringList { u"<hr><b>abc</b>"_s, QString() };
    QTest::newRow("different keys both stay")
        << QStringList { u"<hr>abc"_s, u"<hr>abc"_s } << QStringList { u"1"_s, u"2"_s }
        << QStringList { u"<hr>abc"_s, u"<hr>abc"_s };
    QTest::newRow("beginnings differ within 30 characters") << QStringList { u"<hr>abc"_s,
        u"<hr>abd"_s } << QStringList { u"1"_s, u"1"_s } << QStringList { u"<hr>abc"_s, u"<hr>abd"_s };
    // The digits are the 31st normalised characters, so the texts match, and equal raw length
    // drops the first.
    QTest::newRow("only the first 30 normalised characters count")
        << QStringList { u"<hr>"_s + QString(30, u'x') + u"1"_s, u"<hr>"_s + QString(30, u'x') + u"2"_s }
        << QStringList { u"1"_s, u"1"_s }
        << QStringList { QString(), u"<hr>"_s + QString(30, u'x') + u"2"_s };
    QTest::newRow("a difference in the 30th normalised character counts")
        << QStringList { u"<hr>"_s + QString(29, u'x') + u"1"_s, u"<hr>"_s + QString(29, u'x') + u"2"_s }
        << QStringList { u"1"_s, u"1"_s }
        << QStringList { u"<hr>"_s + QString(29, u'x') + u"1"_s, u"<hr>"_s + QString(29, u'x') + u"2"_s };
    QTest::newRow("blanks and line breaks are not compared") << QStringList { u"<hr>a b\r\nc"_s,
        u"<hr>abc"_s } << QStringList { u"1"_s, u"1"_s } << QStringList { u"<hr>a b\r\nc"_s, QString() };
    QTest::newRow("an ideographic space is compared")
        << QStringList { u"<hr>a　bc"_s, u"<hr>abc"_s } << QStringList { u"1"_s, u"1"_s }
        << QStringList { u"<hr>a　bc"_s, u"<hr>abc"_s };
    // With nothing left after normalising, the compared length is 0 and any two such texts match;
    // "<hr>" stays as the longer one, 4 characters against 3.
    QTest::newRow("empty normalised texts are duplicates") << QStringList { u"<hr>"_s,
        u"<p>"_s } << QStringList { u"1"_s, u"1"_s } << QStringList { u"<hr>"_s, QString() };
}

void TestDedupSort::duplicates()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, survivors);
    QList<ArticleRecord> list;
    for (int i = 0; i < texts.size(); ++i)
        list.append({ keys[i], SharedText(texts[i]) });
    RemoveDuplicateArticles(list);
    QStringList got;
    for (const auto &r : list)
        got << r.Text.toString();
    QCOMPARE(got, survivors);
}

void TestDedupSort::matchesPlainLoops_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("keys");
    QTest::addColumn<bool>("mixedKeys");
    QTest::newRow("short lists, two keys") << 6 << 2 << false;
    QTest::newRow("short lists, many keys") << 9 << 6 << false;
    QTest::newRow("medium lists, few keys") << 40 << 3 << false;
    QTest::newRow("longer lists") << 120 << 12 << false;
    QTest::newRow("keys of other lengths and forms") << 60 << 4 << true;
}

void TestDedupSort::matchesPlainLoops()
{
    QFETCH(int, length);
    QFETCH(int, keys);
    QFETCH(bool, mixedKeys);
    QRandomGenerator rng(quint32(length * 131 + keys));
    for (int round = 0; round < 400 && !QTest::currentTestFailed(); ++round)
        CompareWithPlain(RandomArticles(rng, rng.bounded(length + 1), keys, mixedKeys));
}

// Groups large enough for the indexed duplicate search, and a sort dominated by equal keys.
void TestDedupSort::largeGroups()
{
    QRandomGenerator rng(7);
    for (int round = 0; round < 20 && !QTest::currentTestFailed(); ++round)
        CompareWithPlain(RandomArticles(rng, 300, 2));
}

void TestDedupSort::longListsOnThePool_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("two runs") << 2;
    QTest::newRow("four runs, three threads") << 3;
    QTest::newRow("sixteen runs") << 15;
}

// Lists long enough to be ordered in runs on the pool: the same as on one thread, whose plain
// sort the loops above pin.
void TestDedupSort::longListsOnThePool()
{
    QFETCH(int, threads);
    QThreadPool *const pool = QThreadPool::globalInstance();
    const int wasThreads = pool->maxThreadCount();
    QRandomGenerator rng { quint32(threads) };
    for (const bool mixedKeys : { false, true }) {
        const QList<ArticleRecord> input = RandomArticles(rng, 20000, 900, mixedKeys);
        pool->setMaxThreadCount(1);
        QList<ArticleRecord> expected = input;
        RemoveDuplicateArticles(expected);
        SortArticlesNewestFirst(expected);
        pool->setMaxThreadCount(threads);
        QList<ArticleRecord> got = input;
        RemoveDuplicateArticles(got);
        SortArticlesNewestFirst(got);
        pool->setMaxThreadCount(wasThreads);
        QCOMPARE(got, expected);
    }
}

QTEST_APPLESS_MAIN(TestDedupSort)
#include "tst_dedupsort.moc"
