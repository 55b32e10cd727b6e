#include "dedupsort.h"

#include "parallel.h"

#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace {

// The duplicate test looks at no more than this many characters of the normalised texts.
constexpr qsizetype CompareLength = 30;

// The first (at most) 30 characters of the text with tags, backspaces, blanks, CR, LF and TAB
// removed: the start of the normalised text, built without normalising the whole article.
// Only U+0020 counts as a blank; an ideographic space is text like any other, so two articles
// that differ only in it are told apart.
QString NormalisedPrefix(QStringView text)
{
    QString out;
    out.reserve(CompareLength);
    bool inTag = false;
    for (const QChar c : text) {
        if (inTag) {
            if (c == u'>')
                inTag = false;
            continue;
        }
        if (c == u'<') {
            inTag = true;
            continue;
        }
        if (c == u'\b' || c == u' ' || c == u'\r' || c == u'\n' || c == u'\t')
            continue;
        out += c;
        if (out.size() == CompareLength)
            break;
    }
    return out;
}

// The normalised prefix of an article; one held as bytes is decoded as far as the prefix needs,
// a few hundred bytes at first, then all of it.
QString NormalisedPrefixOf(const ArticleRecord &article, const TextCodec &codec)
{
    if (article.Bytes.isEmpty())
        return NormalisedPrefix(article.Text.view());
    constexpr qsizetype FirstBytes = 256;
    const QByteArrayView bytes = article.Bytes.view();
    if (bytes.size() > FirstBytes) {
        const QByteArrayView start = bytes.first(codec.completeLength(bytes.first(FirstBytes)));
        QString prefix = NormalisedPrefix(codec.decode(start));
        if (prefix.size() == CompareLength)
            return prefix;
    }
    return NormalisedPrefix(codec.decode(bytes));
}

// The first k characters are equal, k being the shorter length (both are at most 30 already).
bool PrefixesMatch(const QString &a, const QString &b)
{
    const qsizetype k = std::min(a.size(), b.size());
    return QStringView(a).left(k) == QStringView(b).left(k);
}

// One group of entries with equal DateKey, in index order: the plain loop, restricted to them.
// prefix holds the normalised prefix of each.
void RemoveDuplicatesInGroupPlain(
    QList<ArticleRecord> &articles, const std::vector<qsizetype> &group, const QString *prefix)
{
    for (size_t gi = 0; gi + 1 < group.size(); ++gi) {
        for (size_t gj = gi + 1; gj < group.size(); ++gj) {
            ArticleRecord &a = articles[group[gi]];
            ArticleRecord &b = articles[group[gj]];
            if (a.isEmpty() || b.isEmpty())
                continue;
            if (!PrefixesMatch(prefix[gi], prefix[gj]))
                continue;
            if (b.length() >= a.length()) {
                a = ArticleRecord();
                break;
            }
            b = ArticleRecord();
        }
    }
}

// The same loop for a large group (many articles with one DateKey), with an index instead of
// the all-pairs scan. Two prefixes match when one is a prefix of the other, so the partners of
// entry i are the entries whose prefix is one of the prefixes of i's ("exact" lists), and those
// whose prefix begins with i's whole prefix ("start" lists). Each list holds group positions in
// rising order; as i only rises and entries only drop out, a cursor per list never goes back.
struct Candidates
{
    std::vector<int> members;
    size_t cursor = 0;
};

struct GroupIndex
{
    const QString *prefix = nullptr;
    std::vector<bool> alive;
    // The views point into prefix, which no longer changes once the index is built.
    QHash<QStringView, Candidates> exact;
    QHash<QStringView, Candidates> start;
};

// Built in place: the lists' keys point into prefix, which outlives the index.
void BuildGroupIndex(const QList<ArticleRecord> &articles, const std::vector<qsizetype> &group,
    const QString *prefix, GroupIndex &index)
{
    const int m = int(group.size());
    index.prefix = prefix;
    index.alive.resize(m);
    for (int g = 0; g < m; ++g)
        index.alive[g] = !articles[group[g]].isEmpty();
    for (int g = 0; g < m; ++g) {
        if (!index.alive[g])
            continue;
        const QStringView p(index.prefix[g]);
        index.exact[p].members.push_back(g);
        for (qsizetype len = 0; len <= p.size(); ++len)
            index.start[p.left(len)].members.push_back(g);
    }
}

// The lists entry g searches, looked up once.
std::vector<Candidates *> ListsOf(GroupIndex &index, int g)
{
    std::vector<Candidates *> lists;
    const QStringView p(index.prefix[g]);
    lists.push_back(&index.start[p]);
    for (qsizetype len = 0; len <= p.size(); ++len) {
        const auto it = index.exact.find(p.left(len));
        if (it != index.exact.end())
            lists.push_back(&*it);
    }
    return lists;
}

// The first living partner behind entry i, or end when there is none.
int NextPartner(const std::vector<Candidates *> &lists, const std::vector<bool> &alive, int i, int end)
{
    int j = end;
    for (Candidates *c : lists) {
        while (c->cursor < c->members.size() && (c->members[c->cursor] <= i || !alive[c->members[c->cursor]]))
            ++c->cursor;
        if (c->cursor < c->members.size())
            j = std::min(j, c->members[c->cursor]);
    }
    return j;
}

void RemoveDuplicatesInGroupIndexed(
    QList<ArticleRecord> &articles, const std::vector<qsizetype> &group, const QString *prefix)
{
    const int m = int(group.size());
    GroupIndex index;
    BuildGroupIndex(articles, group, prefix, index);
    std::vector<bool> &alive = index.alive;
    for (int i = 0; i + 1 < m; ++i) {
        if (!alive[i])
            continue;
        const std::vector<Candidates *> lists = ListsOf(index, i);
        for (int j = NextPartner(lists, alive, i, m); j < m; j = NextPartner(lists, alive, i, m)) {
            if (articles[group[j]].length() >= articles[group[i]].length()) {
                alive[i] = false;
                articles[group[i]] = ArticleRecord();
                break;
            }
            alive[j] = false;
            articles[group[j]] = ArticleRecord();
        }
    }
}

// Fenwick tree over positions 0..n-1 counting marked positions.
class CountTree
{
public:
    explicit CountTree(qsizetype n)
        : m_tree(n + 1, 0)
    {
    }
    void add(qsizetype pos, int delta)
    {
        for (qsizetype i = pos + 1; i < qsizetype(m_tree.size()); i += i & -i)
            m_tree[i] += delta;
    }
    // Marked positions in 0..pos-1.
    qsizetype before(qsizetype pos) const
    {
        qsizetype sum = 0;
        for (qsizetype i = pos; i > 0; i -= i & -i)
            sum += m_tree[i];
        return sum;
    }
    qsizetype between(qsizetype from, qsizetype to) const { return before(to) - before(from); }
    // The smallest pos with before(pos + 1) == k (k >= 1).
    qsizetype findKth(qsizetype k) const
    {
        qsizetype pos = 0;
        qsizetype step = 1;
        while (step * 2 < qsizetype(m_tree.size()))
            step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step < qsizetype(m_tree.size()) && m_tree[pos + step] < k) {
                pos += step;
                k -= m_tree[pos];
            }
        }
        return pos;
    }

private:
    std::vector<qsizetype> m_tree;
};

// Where the exchange sort (see the header) leaves the entries of one key. Only the entries with greater
// keys matter, and only where they stand: walking the list, each entry of the group joins the
// back of a queue and each greater entry rotates the (non-empty) queue by one. A rotation keeps
// the cyclic order and moves the front on; a join inserts just before the front. So the insert
// positions follow from sizes and rotation counts alone, and the final order comes from placing
// the inserts in reverse into the free slots.
std::vector<qsizetype> GroupOrder(
    const std::vector<qsizetype> &positions, const CountTree &greater, qsizetype n)
{
    const qsizetype m = qsizetype(positions.size());
    std::vector<qsizetype> insertAt(m);
    qsizetype front = 0;
    for (qsizetype t = 0; t < m; ++t) {
        const qsizetype size = t + 1;
        insertAt[t] = t == 0 ? 0 : front;
        front = t == 0 ? 0 : front + 1;
        const qsizetype next = t + 1 < m ? positions[t + 1] : n;
        const qsizetype rotations = greater.between(positions[t] + 1, next);
        front = (front + rotations) % size;
    }
    CountTree free(m);
    for (qsizetype s = 0; s < m; ++s)
        free.add(s, 1);
    std::vector<qsizetype> cyclic(m);
    for (qsizetype t = m - 1; t >= 0; --t) {
        const qsizetype slot = free.findKth(insertAt[t] + 1);
        cyclic[slot] = positions[t];
        free.add(slot, -1);
    }
    std::vector<qsizetype> order(m);
    for (qsizetype s = 0; s < m; ++s)
        order[s] = cyclic[(front + s) % m];
    return order;
}

// An entry's place and its key, in a form that orders most keys without comparing texts: a key
// of up to 18 ASCII digits (a post date) is also held as its number, and two such keys of one
// length stand in the order of their numbers, as their texts do.
struct KeyedPosition
{
    qsizetype position;
    quint64 number;
    int digits; // the key's length when it is all digits, else -1
};

KeyedPosition Keyed(const QList<ArticleRecord> &articles, qsizetype position)
{
    const QString &key = articles[position].DateKey;
    KeyedPosition k { position, 0, key.size() <= 18 ? int(key.size()) : -1 };
    for (const QChar c : key) {
        if (c < u'0' || c > u'9') {
            k.digits = -1;
            break;
        }
        k.number = k.number * 10 + (c.unicode() - u'0');
    }
    return k;
}

// Below, at or above 0 as a's key stands before, with or after b's, as texts compare.
int KeyOrder(const QList<ArticleRecord> &articles, const KeyedPosition &a, const KeyedPosition &b)
{
    if (a.digits >= 0 && a.digits == b.digits)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    return QString::compare(articles[a.position].DateKey, articles[b.position].DateKey, Qt::CaseSensitive);
}

bool SameKey(const QList<ArticleRecord> &articles, const KeyedPosition &a, const KeyedPosition &b)
{
    if (a.digits >= 0 && a.digits == b.digits)
        return a.number == b.number;
    return articles[a.position].DateKey == articles[b.position].DateKey;
}

// Lists at least this long are sorted in runs on the pool, merged pairwise.
constexpr std::size_t PooledSortFrom = 8192;

// Sorts by before, a strict total order (positions break every tie), so that the sorted list
// is the same however it is reached: runs sorted on the pool, then merged pairwise, each round
// of merges on the pool too.
template <typename Before> void SortOnPool(std::vector<KeyedPosition> &keyed, const Before &before)
{
    const std::size_t n = keyed.size();
    const std::size_t threads = std::size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    if (n < PooledSortFrom || threads == 1) {
        std::sort(keyed.begin(), keyed.end(), before);
        return;
    }
    std::size_t runs = 1;
    while (runs < threads && runs < 16)
        runs *= 2;
    std::vector<std::size_t> bounds(runs + 1);
    for (std::size_t r = 0; r <= runs; ++r)
        bounds[r] = n * r / runs;
    RunParallel(qsizetype(runs), [&](qsizetype r) {
        std::sort(keyed.begin() + qsizetype(bounds[std::size_t(r)]),
            keyed.begin() + qsizetype(bounds[std::size_t(r) + 1]), before);
    });
    std::vector<KeyedPosition> other(n);
    std::vector<KeyedPosition> *from = &keyed;
    std::vector<KeyedPosition> *to = &other;
    for (std::size_t width = 1; width < runs; width *= 2) {
        RunParallel(qsizetype(runs / (2 * width)), [&](qsizetype pair) {
            const std::size_t lo = bounds[std::size_t(pair) * 2 * width];
            const std::size_t mid = bounds[std::size_t(pair) * 2 * width + width];
            const std::size_t hi = bounds[std::size_t(pair) * 2 * width + 2 * width];
            std::merge(from->begin() + qsizetype(lo), from->begin() + qsizetype(mid),
                from->begin() + qsizetype(mid), from->begin() + qsizetype(hi), to->begin() + qsizetype(lo),
                before);
        });
        std::swap(from, to);
    }
    if (from != &keyed)
        keyed.swap(*from);
}

// The entries (those with text only, when withTextOnly) by rising key, of one key by rising
// position.
std::vector<KeyedPosition> ByKey(const QList<ArticleRecord> &articles, bool withTextOnly)
{
    std::vector<KeyedPosition> keyed;
    keyed.reserve(std::size_t(articles.size()));
    for (qsizetype i = 0; i < articles.size(); ++i) {
        if (!withTextOnly || !articles[i].isEmpty())
            keyed.push_back(Keyed(articles, i));
    }
    const auto before = [&](const KeyedPosition &a, const KeyedPosition &b) {
        const int order = KeyOrder(articles, a, b);
        return order != 0 ? order < 0 : a.position < b.position;
    };
    SortOnPool(keyed, before);
    return keyed;
}

// Calls take once for every run of one key in keyed, with the run's positions in group.
template <typename Take>
void ForEachGroup(const QList<ArticleRecord> &articles, const std::vector<KeyedPosition> &keyed,
    std::vector<qsizetype> &group, Take take)
{
    for (std::size_t i = 0; i < keyed.size();) {
        group.clear();
        std::size_t j = i;
        for (; j < keyed.size() && SameKey(articles, keyed[j], keyed[i]); ++j)
            group.push_back(keyed[j].position);
        take();
        i = j;
    }
}

} // namespace

void RemoveDuplicateArticles(QList<ArticleRecord> &articles, const TextCodec &codec)
{
    // Only entries with equal DateKey are ever compared, and the decisions within one key depend
    // only on the entries with that key, in index order.
    const std::vector<KeyedPosition> keyed = ByKey(articles, true);
    // The entries of every key held more than once, group after group; their prefixes are made
    // on the pool first (an article held as bytes is decoded for it).
    std::vector<qsizetype> members;
    std::vector<std::size_t> groupStarts;
    std::vector<qsizetype> group;
    ForEachGroup(articles, keyed, group, [&] {
        if (group.size() < 2)
            return;
        groupStarts.push_back(members.size());
        members.insert(members.end(), group.begin(), group.end());
    });
    groupStarts.push_back(members.size());
    std::vector<QString> prefixes(members.size());
    constexpr qsizetype PrefixBatch = 512;
    const QList<ArticleRecord> &read = articles; // a shared list detaches on a non-const access
    RunParallel((qsizetype(members.size()) + PrefixBatch - 1) / PrefixBatch, [&](qsizetype batch) {
        const auto last = std::min(members.size(), std::size_t((batch + 1) * PrefixBatch));
        for (auto m = std::size_t(batch * PrefixBatch); m < last; ++m)
            prefixes[m] = NormalisedPrefixOf(read[members[m]], codec);
    });
    constexpr size_t indexedFrom = 64;
    for (std::size_t g = 0; g + 1 < groupStarts.size(); ++g) {
        group.assign(
            members.begin() + qsizetype(groupStarts[g]), members.begin() + qsizetype(groupStarts[g + 1]));
        const QString *prefix = prefixes.data() + groupStarts[g];
        if (group.size() < indexedFrom)
            RemoveDuplicatesInGroupPlain(articles, group, prefix);
        else
            RemoveDuplicatesInGroupIndexed(articles, group, prefix);
    }
}

void SortArticlesNewestFirst(QList<ArticleRecord> &articles)
{
    const qsizetype n = articles.size();
    std::vector<KeyedPosition> keyed = ByKey(articles, false);
    std::reverse(keyed.begin(), keyed.end()); // greatest key first
    // Within one key the positions must rise again.
    for (auto first = keyed.begin(); first != keyed.end();) {
        auto last = std::find_if(
            first, keyed.end(), [&](const KeyedPosition &k) { return !SameKey(articles, k, *first); });
        std::reverse(first, last);
        first = last;
    }

    CountTree greater(n);
    std::vector<qsizetype> order; // order[k]: the entry that goes to place k
    order.reserve(std::size_t(n));
    std::vector<qsizetype> positions;
    ForEachGroup(articles, keyed, positions, [&] {
        if (positions.size() == 1) {
            order.push_back(positions.front());
        } else {
            for (const qsizetype pos : GroupOrder(positions, greater, n))
                order.push_back(pos);
        }
        for (const qsizetype pos : positions)
            greater.add(pos, 1);
    });
    // The entries are moved into their places along the cycles of the order, in the list itself:
    // a second list of every entry would be the largest block the merge allocates.
    std::vector<bool> placed(std::size_t(n), false);
    for (qsizetype start = 0; start < n; ++start) {
        if (placed[std::size_t(start)])
            continue;
        ArticleRecord first = std::move(articles[start]);
        qsizetype k = start;
        for (qsizetype from = order[std::size_t(k)]; from != start; from = order[std::size_t(k)]) {
            articles[k] = std::move(articles[from]);
            placed[std::size_t(k)] = true;
            k = from;
        }
        articles[k] = std::move(first);
        placed[std::size_t(k)] = true;
    }
}
