// Working out a new BBS type from a board's pages.

#include "../support/bindfixtures.h"
#include "../support/boardmarkup.h"
#include "../support/plaintext.h"

#include <bind/postdate.h>
#include <guess/boardpages.h>
#include <guess/guessfields.h>
#include <guess/typeguess.h>
#include <model/listfiles.h>

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList RealPages(const QString &board)
{
    return PageTexts(ReadBoardPages(QString::fromUtf8(VARNOKE_REAL_PAGES "/") + board, std::nullopt)
                         .valueOr(BoardPages()));
}

QString Shown(const BbsTypeRecord &type)
{
    return u"divisions %1 | keywords %2 | BqCheck %3 | date %4 at %5"_s.arg(type.ArticleDivision.join(u" "_s),
        type.ArticleKeyWord.join(u" "_s), type.BqCheck, type.TimeKeyWord, QString::number(type.TimePosition));
}

QStringList Transformed(QStringList pages, const QString &from, const QString &to)
{
    for (QString &page : pages)
        page.replace(from, to);
    return pages;
}

} // namespace

class TestTypeGuess : public QObject
{
    Q_OBJECT

private slots:
    void cutsAsTheBuiltInType_data();
    void cutsAsTheBuiltInType();
    void guessesScriptsNoTypeKnows_data();
    void guessesScriptsNoTypeKnows();
    void proposesNothingForPagesNoTypeCuts_data();
    void proposesNothingForPagesNoTypeCuts();
    void firstPageOfOnePostGivesTheSameDivisions_data();
    void firstPageOfOnePostGivesTheSameDivisions();
    void guessedTypeRoundTripsThroughTypeList_data();
    void guessedTypeRoundTripsThroughTypeList();
    void dateFieldBeginsWhereTheFieldDoes_data();
    void dateFieldBeginsWhereTheFieldDoes();
    void triesTheNextPlanWhenOneFails();
    void keyWordsHoldOnlyWhatTypeListStores();
    void cutMustGiveEachPostDateOneArticle_data();
    void cutMustGiveEachPostDateOneArticle();
};

namespace {

QStringList FirstPageOfOnePost(boards::Markup markup)
{
    const QList<QList<boards::Post>> posts = boards::PagePosts(3, 6);
    QStringList pages { boards::Page(markup, u"板"_s, posts.at(0).mid(0, 1)) };
    for (const QList<boards::Post> &page : posts.mid(1))
        pages << boards::Page(markup, u"板"_s, page);
    return pages;
}

} // namespace

void TestTypeGuess::cutsAsTheBuiltInType_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("type");
    QTest::newRow("real pages, board a") << RealPages(u"board-a"_s) << u"AAA! BBS タイプ A"_s;
    QTest::newRow("real pages, board b") << RealPages(u"board-b"_s) << u"AAA! BBS タイプ A"_s;
    for (const boards::Markup m : boards::BuiltInMarkups()) {
        const QString name = boards::MarkupName(m);
        QTest::addRow("generated, %s", qPrintable(name)) << boards::Pages(m, u"板"_s, 3, 6) << name;
        QTest::addRow("generated, one long page, %s", qPrintable(name))
            << boards::Pages(m, u"板"_s, 1, 40) << name;
    }
}

// With the built-in types gone, the guess cuts the same articles with the same date keys.
void TestTypeGuess::cutsAsTheBuiltInType()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, type);
    const BbsTypeGuess guess = GuessBbsType(pages);
    QVERIFY(guess.type);
    QVERIFY(guess.fit.fits());
    const BbsTypeList builtIn = fixtures::BuiltInTypes();
    const QList<PageCutCheck> expected = CutPagesWithType(pages, builtIn.at(*FindBbsType(builtIn, type)));
    const QList<PageCutCheck> got = CutPagesWithType(pages, *guess.type);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QList<ArticleRecord> &e = expected.at(p).articles;
        const QList<ArticleRecord> &g = got.at(p).articles;
        QCOMPARE(g.size(), e.size());
        for (qsizetype i = 0; i < e.size(); ++i) {
            QCOMPARE(g.at(i).DateKey, e.at(i).DateKey);
            QCOMPARE(NormalisedText(g.at(i).Text.view()), NormalisedText(e.at(i).Text.view()));
        }
    }
    QCOMPARE(guess.fit.articles, guess.postDates);
}

void TestTypeGuess::guessesScriptsNoTypeKnows_data()
{
    QTest::addColumn<int>("markup");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<bool>("quoted"); // divisions stand inside quoted bodies
    for (const boards::Markup m : boards::UnknownMarkups()) {
        const QString name = boards::MarkupName(m);
        const QStringList pages = boards::Pages(m, u"板"_s, 3, 6);
        const bool quoted = m == boards::Markup::RulesAndQuotes;
        QTest::addRow("%s", qPrintable(name)) << int(m) << pages << quoted;
        QTest::addRow("%s, CR LF", qPrintable(name))
            << int(m) << Transformed(pages, u"\n"_s, u"\r\n"_s) << quoted;
        QTest::addRow("%s, tags in capitals on one page", qPrintable(name))
            << int(m) << QStringList { pages[0], pages[1].toUpper(), pages[2] } << quoted;
        QTest::addRow("%s, a date in the header", qPrintable(name))
            << int(m) << Transformed(pages, u"</h2>"_s, u"</h2>最終更新：2000/02/21 10:00:00<br>"_s)
            << quoted;
        QTest::addRow("%s, dates quoted in bodies", qPrintable(name))
            << int(m) << Transformed(pages, u"よろしくお願いします。"_s, u"2000/01/05 12:00 の件です。"_s)
            << quoted;
    }
}

void TestTypeGuess::guessesScriptsNoTypeKnows()
{
    QFETCH(int, markup);
    QFETCH(QStringList, pages);
    QFETCH(bool, quoted);
    const auto m = boards::Markup(markup);
    const BbsTypeGuess guess = GuessBbsType(pages);
    QVERIFY(guess.type);
    QVERIFY2(guess.fit.fits(), qPrintable(Shown(*guess.type)));
    QCOMPARE(guess.type->BqCheck, quoted ? u"1"_s : u"0"_s);
    QVERIFY(guess.type->TypeName.isEmpty());

    // Each post is one article with the key its date gives.
    const QList<QList<boards::Post>> posts = boards::PagePosts(3, 6);
    const QList<PageCutCheck> cuts = CutPagesWithType(pages, *guess.type);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        QVERIFY(cuts.at(p).cutWhole);
        QCOMPARE(cuts.at(p).articles.size(), posts.at(p).size());
        for (qsizetype i = 0; i < posts.at(p).size(); ++i) {
            const ArticleRecord &a = cuts.at(p).articles.at(i);
            QCOMPARE(a.DateKey, boards::ExpectedKey(m, posts.at(p).at(i)));
            // The post whole: its title or name, and its last line.
            const boards::Post &post = posts.at(p).at(i);
            QVERIFY2(a.Text.view().contains(post.name, Qt::CaseInsensitive)
                    && a.Text.view().contains(post.lines.last(), Qt::CaseInsensitive),
                qPrintable(a.Text.toString()));
        }
    }
}

void TestTypeGuess::proposesNothingForPagesNoTypeCuts_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<qsizetype>("dates");
    const QString head = u"<html><title>板</title><body>\n"_s;
    QString noDates = head;
    QString dayOnly = head;
    QString noRepeat = head;
    for (int i = 1; i <= 5; ++i) {
        noDates += u"<hr><b>記事 %1</b><blockquote>本文 %1</blockquote>\n"_s.arg(i);
        dayOnly += u"<hr><b>記事 %1</b> 2000/01/%2<blockquote>本文</blockquote>\n"_s.arg(i).arg(10 + i);
        // One paragraph: no tag stands exactly once between two dates.
        noRepeat += u"記事 %1 2000/01/%2 12:00:00 本文%3"_s.arg(i).arg(10 + i).arg(u"<br>"_s.repeated(i));
    }
    // Two dates in every header, parted by a tag of their own; the posts below have none.
    QStringList headerDates;
    for (int p = 0; p < 3; ++p) {
        QString page = u"<html><title>板</title><body>\n<p class=upd>更新：2000/03/%1 10:00:00</p>\n"
                       "<p class=upd>更新：2000/03/%2 11:00:00</p>\n"_s.arg(p + 10)
                           .arg(p + 1);
        for (int i = 1; i <= 5; ++i)
            page += u"記事 %1 2000/01/%2 12:00:00 本文%3"_s.arg(i).arg(5 * p + i).arg(u"<br>"_s.repeated(i));
        headerDates << page + u"</body></html>\n"_s;
    }
    QTest::newRow("no page") << QStringList() << qsizetype(0);
    QTest::newRow("dates in the headers alone parted") << headerDates << qsizetype(21);
    QTest::newRow("no dates") << QStringList { noDates, noDates } << qsizetype(0);
    QTest::newRow("dates without a time") << QStringList { dayOnly } << qsizetype(0);
    QTest::newRow("nothing parts the posts") << QStringList { noRepeat } << qsizetype(5);
    QTest::newRow("one post on every page")
        << boards::Pages(boards::Markup::TablePerPost, u"板"_s, 3, 1, 0) << qsizetype(3);
    QTest::newRow("the time ends every article")
        << Transformed(boards::Pages(boards::Markup::WideNet, u"板"_s, 2, 5), u"</i>\r\n"_s, u"</i>"_s)
               .replaceInStrings(QRegularExpression(u":(\\d\\d)</i>"_s), u"</i>"_s)
        << qsizetype(10);
}

void TestTypeGuess::proposesNothingForPagesNoTypeCuts()
{
    QFETCH(QStringList, pages);
    QFETCH(qsizetype, dates);
    QCOMPARE(DetectBbsType(pages, fixtures::BuiltInTypes()).best, std::nullopt);
    const BbsTypeGuess guess = GuessBbsType(pages);
    QVERIFY2(!guess.type, qPrintable(guess.type ? Shown(*guess.type) : QString()));
    QCOMPARE(guess.pages, pages.size());
    QCOMPARE(guess.dates, dates);
}

void TestTypeGuess::firstPageOfOnePostGivesTheSameDivisions_data()
{
    QTest::addColumn<int>("markup");
    for (const boards::Markup m : boards::BuiltInMarkups() + boards::UnknownMarkups())
        QTest::addRow("%s", qPrintable(boards::MarkupName(m))) << int(m);
}

// Where the tag above the first post is another than the one between posts (a thicker rule), a
// first page of one post does not show the division between posts; the next page does.
void TestTypeGuess::firstPageOfOnePostGivesTheSameDivisions()
{
    QFETCH(int, markup);
    const auto m = boards::Markup(markup);
    const BbsTypeGuess usual = GuessBbsType(boards::Pages(m, u"板"_s, 3, 6));
    const BbsTypeGuess guess = GuessBbsType(FirstPageOfOnePost(m));
    QVERIFY(usual.type);
    QVERIFY(guess.type);
    QCOMPARE(guess.type->ArticleDivision, usual.type->ArticleDivision);
}

void TestTypeGuess::guessedTypeRoundTripsThroughTypeList_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("quoted rules") << boards::Pages(boards::Markup::RulesAndQuotes, u"板"_s, 3, 6);
    // The tag above the first post, which the guess would take for that division, spans two
    // lines: type.lst would give it back with CR LF, which the pages do not hold.
    QTest::newRow("the tag above the first post over two lines") << Transformed(
        boards::Pages(boards::Markup::WideNet, u"板"_s, 3, 6), u"<hr size=\"4\">"_s, u"<hr\nsize=\"4\">"_s);
}

void TestTypeGuess::guessedTypeRoundTripsThroughTypeList()
{
    QFETCH(QStringList, pages);
    BbsTypeGuess guess = GuessBbsType(pages);
    QVERIFY(guess.type);
    guess.type->TypeName = u"板のタイプ"_s;
    BbsTypeList written;
    written.append(fixtures::BuiltInTypes().at(1));
    written.append(*guess.type);
    BbsTypeList read;
    ReadTypeListText(Cp932::Decode(TypeListFileBytes(written)), read);
    QCOMPARE(read.count(), 2);
    QCOMPARE(read.at(2), *guess.type);
    const TypeFit fit = ScoreBbsType(pages, read.at(2));
    QVERIFY(fit.fits());
    QCOMPARE(fit.articles, guess.fit.articles);
}

void TestTypeGuess::dateFieldBeginsWhereTheFieldDoes_data()
{
    QTest::addColumn<QString>("line"); // the text every post holds in front of its date
    QTest::addColumn<QString>("field");
    QTest::newRow("label behind its tag")
        << u"</b></font><font size=-1>　投稿日："_s << u"<font size=-1>　投稿日："_s;
    QTest::newRow("label behind the poster's name") << u"</b> 投稿日："_s << u"投稿日："_s;
    QTest::newRow("label in tags of its own") << u"</b><br><i><b>投稿日</b> : "_s << u"<i><b>投稿日</b> : "_s;
    QTest::newRow("label cell and value cell") << u"</td><td>投稿日</td><td>"_s << u"<td>投稿日</td><td>"_s;
    QTest::newRow("blank between opening tags") << u"</a><small> <b>日付"_s << u"<small> <b>日付"_s;
    QTest::newRow("no label: the opening tags")
        << u"</TD><TD BGCOLOR=\"#0faaff\"><i>"_s << u"<TD BGCOLOR=\"#0faaff\"><i>"_s;
    QTest::newRow("no label: the text behind a closing tag") << u"</b></font>："_s << u"："_s;
    QTest::newRow("a tag cut in two") << u"ize=\"2\">　投稿日："_s << u"　投稿日："_s;
    QTest::newRow("nothing but blanks") << u"  "_s << QString();
}

void TestTypeGuess::dateFieldBeginsWhereTheFieldDoes()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    QCOMPARE(typeguess::DateField(line), field);
}

// The division nearest the dates (a rule) also stands above a footer that repeats the posts'
// markup without a date: the keyword cannot tell that footer from a post, and the next plan can.
void TestTypeGuess::triesTheNextPlanWhenOneFails()
{
    QStringList pages;
    for (int p = 0; p < 3; ++p) {
        QString page = u"<html><head><title>板</title></head><body>\n<h1>板</h1>\n"_s;
        for (int i = 0; i < 5; ++i) {
            page += u"<hr><p><b>名前%1</b><br><small>2000/01/%2 12:%3:00</small></p><p>本文%1</p>\n"_s.arg(i)
                        .arg(20 - p * 3 - i)
                        .arg(10 + i);
        }
        pages << page + u"<hr><p><b>管理人</b><br><small>連絡先</small></p><p>おわり</p></body></html>\n"_s;
    }
    const BbsTypeGuess guess = GuessBbsType(pages);
    QVERIFY(guess.type);
    QVERIFY(guess.fit.fits());
    QCOMPARE(guess.fit.articles, 15);
}

// A keyword the page holds but type.lst cannot (an emoji in a UTF-8 page's date field) would come
// back as "?" and read nothing: the guess proposes only texts that Shift-JIS stores.
void TestTypeGuess::keyWordsHoldOnlyWhatTypeListStores()
{
    QStringList pages;
    for (int p = 0; p < 3; ++p) {
        QString page = u"<html><head><title>板</title></head><body>\n"_s;
        for (int i = 0; i < 5; ++i) {
            page += u"<div class=\"post\"><b>名前%1</b> <span class=\"d\">\U0001F600日付：2000/01/%2 "
                    u"12:%3:00</span>"
                    "<p>本文%1</p></div>\n"_s.arg(i)
                        .arg(20 - p * 3 - i)
                        .arg(10 + i);
        }
        pages << page + u"</body></html>\n"_s;
    }
    BbsTypeGuess guess = GuessBbsType(pages);
    QVERIFY(guess.type);
    guess.type->TypeName = u"絵文字の板"_s;
    BbsTypeList written;
    written.append(*guess.type);
    BbsTypeList read;
    ReadTypeListText(Cp932::Decode(TypeListFileBytes(written)), read);
    QCOMPARE(read.count(), 1);
    QVERIFY2(read.at(1) == *guess.type, qPrintable(Shown(read.at(1))));
    const TypeFit fit = ScoreBbsType(pages, read.at(1));
    QVERIFY(fit.fits());
    QCOMPARE(fit.articles, 15);
}

void TestTypeGuess::cutMustGiveEachPostDateOneArticle_data()
{
    QTest::addColumn<QStringList>("cut"); // the keys of the articles cut from one page
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("each post once") << QStringList { u"3"_s, u"2"_s, u"1"_s } << true << true;
    QTest::newRow("one more: a post split")
        << QStringList { u"3"_s, u"2"_s, u"1"_s, u"1"_s } << true << false;
    QTest::newRow("one more: the footer")
        << QStringList { u"3"_s, u"2"_s, u"1"_s, u"empty"_s } << true << false;
    QTest::newRow("one fewer: two merged") << QStringList { u"3"_s, u"2"_s } << true << false;
    QTest::newRow("another date") << QStringList { u"3"_s, u"1"_s, u"1"_s } << true << false;
    QTest::newRow("a part left between posts") << QStringList { u"3"_s, u"2"_s, u"1"_s } << false << false;
}

// The check that holds a worked-out type to the posts: as many articles as post dates, each
// with its own date.
void TestTypeGuess::cutMustGiveEachPostDateOneArticle()
{
    QFETCH(QStringList, cut);
    QFETCH(bool, whole);
    QFETCH(bool, accepted);
    PageCutCheck page;
    page.cutWhole = whole;
    for (const QString &key : cut)
        page.articles.append(ArticleRecord { key, SharedText(u"<hr>"_s), -1 });
    const std::vector<std::vector<QString>> keys { { u"3"_s, u"2"_s, u"1"_s } };
    QCOMPARE(typeguess::CutsEachPostDate({ page }, keys), accepted);
}

QTEST_GUILESS_MAIN(TestTypeGuess)
#include "tst_typeguess.moc"
