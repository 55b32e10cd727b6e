// The type guess on thread boards: threads of a parent and replies, frames around threads, pages
// ordered by thread activity or oldest first. The guess must cut the posts a hand-made type cuts,
// and one page alone must never give a type that a later page breaks.

#include "../support/bindhome.h"
#include "../support/testfiles.h"
#include "../support/threadboards.h"

#include <guess/typeguess.h>

#include <model/textcodec.h>

#include <QDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(threads::Variation)

namespace {

QString Shown(const BbsTypeRecord &type)
{
    return u"divisions %1 | keywords %2 | BqCheck %3 | date %4 at %5"_s.arg(
        type.ArticleDivision.join(u" | "_s), type.ArticleKeyWord.join(u" "_s), type.BqCheck, type.TimeKeyWord,
        QString::number(type.TimePosition));
}

// "" when each post of each page is one article of its own with its date read, in page order;
// else the first difference.
QString CutsEveryPost(
    threads::Layout layout, const QList<threads::SavedPage> &pages, const BbsTypeRecord &type)
{
    const QList<PageCutCheck> cuts = CutPagesWithType(threads::Texts(pages), type);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QList<ArticleRecord> &articles = cuts.at(p).articles;
        const QList<threads::Post> &posts = pages.at(p).posts;
        if (articles.size() != posts.size())
            return u"page %1: %2 articles for %3 posts"_s.arg(p).arg(articles.size()).arg(posts.size());
        for (qsizetype i = 0; i < posts.size(); ++i) {
            const ArticleRecord &a = articles.at(i);
            if (a.DateKey != threads::ExpectedKey(layout, posts.at(i)))
                return u"page %1 article %2: key %3"_s.arg(p).arg(i).arg(a.DateKey);
            if (!a.Text.view().contains(posts.at(i).lines.last(), Qt::CaseInsensitive))
                return u"page %1 article %2 lacks its body: %3"_s.arg(p).arg(i).arg(a.Text.toString());
        }
    }
    return QString();
}

struct Case
{
    const char *name;
    threads::Variation v;
    int threadsPerPage = 5;
};

const QList<Case> &Variations()
{
    static const QList<Case> list {
        { "plain", {} },
        { "CR LF", { .crlf = true } },
        { "capitals", { .capitals = true } },
        { "a date in the header", { .headerDate = true } },
        { "first thread without a reply", { .firstThreadAlone = true } },
        { "replies quoting rules and tables", { .quoteMarkup = true } },
        { "ten threads a page", {}, 10 },
    };
    return list;
}

// The page title each layout writes.
QString TitleOf(threads::Layout layout)
{
    return layout == threads::Layout::TwoChannel ? u"スレッド"_s : u"板"_s;
}

// Each layout in each variation.
void AddLayoutRows()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<threads::Variation>("variation");
    QTest::addColumn<int>("threadsPerPage");
    for (const threads::Layout l : threads::Layouts()) {
        for (const Case &c : Variations())
            QTest::addRow("%s, %s", qPrintable(threads::LayoutName(l)), c.name)
                << int(l) << c.v << c.threadsPerPage;
    }
}

} // namespace

class TestThreadGuess : public QObject
{
    Q_OBJECT

private slots:
    void guessCutsAsTheHandMadeType_data();
    void guessCutsAsTheHandMadeType();
    void onePageNeverGivesAWrongType_data();
    void onePageNeverGivesAWrongType();
    void bindKeepsEveryPostOnce_data();
    void bindKeepsEveryPostOnce();
};

void TestThreadGuess::guessCutsAsTheHandMadeType_data() { AddLayoutRows(); }

// From all pages, the guess cuts each post into an article of its own, as the hand-made type does.
void TestThreadGuess::guessCutsAsTheHandMadeType()
{
    QFETCH(int, layout);
    QFETCH(threads::Variation, variation);
    QFETCH(int, threadsPerPage);
    const auto l = threads::Layout(layout);
    const QList<threads::SavedPage> pages = threads::Pages(l, 4, threadsPerPage, variation);
    BbsTypeRecord handMade = threads::HandMadeType(l);
    if (variation.capitals) {
        for (QString &d : handMade.ArticleDivision)
            d = d.toUpper();
        handMade.TimeKeyWord = handMade.TimeKeyWord.toUpper();
        handMade.ArticleKeyWord = { handMade.ArticleKeyWord.first().toUpper() };
    }
    QCOMPARE(CutsEveryPost(l, pages, handMade), QString());
    const BbsTypeGuess guess = GuessBbsType(threads::Texts(pages));
    QVERIFY2(guess.type, qPrintable(u"shortfall %1"_s.arg(int(guess.shortfall))));
    QCOMPARE(guess.shortfall, GuessShortfall::None);
    QVERIFY2(CutsEveryPost(l, pages, *guess.type).isEmpty(),
        qPrintable(Shown(*guess.type) + u"\n"_s + CutsEveryPost(l, pages, *guess.type)));
    QVERIFY(guess.fit.fits());
}

void TestThreadGuess::onePageNeverGivesAWrongType_data() { AddLayoutRows(); }

// One saved page (what a new registration sees) gives no type, or one that cuts every post of
// every later page too; a page too small to tell says so.
void TestThreadGuess::onePageNeverGivesAWrongType()
{
    QFETCH(int, layout);
    QFETCH(threads::Variation, variation);
    QFETCH(int, threadsPerPage);
    const auto l = threads::Layout(layout);
    const QList<threads::SavedPage> pages = threads::Pages(l, 4, threadsPerPage, variation);
    QList<threads::SavedPage> small { threads::Page(l, threads::Threads(1, 7).mid(0, 1), variation) };
    small.first().posts = small.first().posts.mid(0, 2);
    small.first().text = threads::Page(l, { threads::Thread { small.first().posts } }, variation).text;
    for (const QList<threads::SavedPage> &one :
        { pages.mid(0, 1), pages.mid(1, 1), pages.mid(3, 1), small }) {
        const BbsTypeGuess guess = GuessBbsType(threads::Texts(one));
        if (!guess.type) {
            QVERIFY(guess.shortfall != GuessShortfall::None);
            continue;
        }
        QVERIFY2(CutsEveryPost(l, pages + small, *guess.type).isEmpty(),
            qPrintable(Shown(*guess.type) + u"\n"_s + CutsEveryPost(l, pages + small, *guess.type)));
    }
    // A thread of two posts: one gap between them shows nothing the posts share. (With a date in
    // the header too, the three dates have two gaps; no division is found there.)
    threads::Variation plain = variation;
    plain.headerDate = false;
    const QString twoPosts = threads::Page(l, { threads::Thread { small.first().posts } }, plain).text;
    const BbsTypeGuess two = GuessBbsType({ twoPosts });
    QVERIFY(!two.type);
    QCOMPARE(two.shortfall, GuessShortfall::TooFewPosts);
}

void TestThreadGuess::bindKeepsEveryPostOnce_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<threads::Variation>("variation");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("pageByPage");
    for (const threads::Layout l : threads::Layouts()) {
        const auto encoding = l == threads::Layout::SubjectFrames ? TextEncoding::EucJp : TextEncoding::Cp932;
        for (const bool byPage : { false, true }) {
            const char *how = byPage ? "page by page" : "all at once";
            QTest::addRow("%s, %s", qPrintable(threads::LayoutName(l)), how)
                << int(l) << threads::Variation() << int(encoding) << byPage;
        }
        QTest::addRow("%s, CR LF, %s", qPrintable(threads::LayoutName(l)),
            encoding == TextEncoding::EucJp ? "Shift-JIS" : "EUC-JP")
            << int(l) << threads::Variation { .crlf = true, .quoteMarkup = true }
            << int(encoding == TextEncoding::EucJp ? TextEncoding::Cp932 : TextEncoding::EucJp) << true;
    }
}

// A bind with the guessed type keeps every post once, newest first, and no page header or
// footer markup stands between posts: whether the pages come all at once or one at a time.
void TestThreadGuess::bindKeepsEveryPostOnce()
{
    QFETCH(int, layout);
    QFETCH(threads::Variation, variation);
    QFETCH(int, encoding);
    QFETCH(bool, pageByPage);
    const auto l = threads::Layout(layout);
    const QList<threads::SavedPage> pages = threads::Pages(l, 4, 5, variation);
    BbsTypeGuess guess = GuessBbsType(threads::Texts(pages));
    QVERIFY(guess.type);
    guess.type->TypeName = u"推定"_s;

    fixtures::BindHome home;
    home.stores.bbsTypeList.append(*guess.type);
    home.addBoard(u"推定"_s, TitleOf(l)).PageEncoding = StoredPageEncoding(TextEncoding(encoding));
    const TextCodec &codec = CodecFor(TextEncoding(encoding));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QString name = home.path(u"in/page%1.htm"_s.arg(p));
        QVERIFY(fixtures::WriteBytes(name, codec.encode(pages.at(p).text)));
        if (pageByPage || p + 1 == pages.size()) {
            bool ok = false;
            const QString log = home.bind(&ok);
            QVERIFY2(ok, qPrintable(log));
        }
        if (pageByPage)
            QVERIFY(QFile::remove(name));
    }

    QStringList expected;
    QSet<int> seen;
    for (const threads::SavedPage &page : pages) {
        for (const threads::Post &post : page.posts) {
            if (!seen.contains(post.number)) {
                seen.insert(post.number);
                expected << threads::ExpectedKey(l, post);
            }
        }
    }
    std::sort(expected.begin(), expected.end(), std::greater<QString>());
    const QString output = codec.decode(fixtures::ReadBytes(home.path(u"out/log.htm"_s)));
    const QList<PageCutCheck> cut = CutPagesWithType({ output }, *guess.type);
    QStringList keys;
    for (const ArticleRecord &a : cut.first().articles) {
        keys << a.DateKey;
        for (const QString &frame : { u"<title>"_s, u"<form method=post action="_s, u"削除"_s, u"</body>"_s })
            QVERIFY2(!a.Text.view().contains(frame, Qt::CaseInsensitive), qPrintable(a.Text.toString()));
    }
    QCOMPARE(keys, expected);
}

QTEST_GUILESS_MAIN(TestThreadGuess)
#include "tst_threadguess.moc"
