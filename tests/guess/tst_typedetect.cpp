// Detecting the registered type that cuts a board's pages, and reading the pages as the bind does.

#include "../support/bindfixtures.h"
#include "../support/boardmarkup.h"

#include <guess/boardpages.h>
#include <guess/typedetect.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList RealPages(const QString &board)
{
    return PageTexts(ReadBoardPages(QString::fromUtf8(VARNOKE_REAL_PAGES "/") + board, std::nullopt)
                         .valueOr(BoardPages()));
}

qsizetype PositionOf(const BbsTypeList &types, const QString &name)
{
    return FindBbsType(types, name).value_or(-1);
}

BbsTypeRecord TcupLike(const QString &name)
{
    BbsTypeRecord t = fixtures::BuiltInTypes().at(1);
    t.TypeName = name;
    return t;
}

// Cuts of pages written "key text; key text" per page, in the order they are read.
QList<PageCutCheck> CutsOf(const QStringList &pages)
{
    QList<PageCutCheck> cuts;
    for (const QString &page : pages) {
        PageCutCheck cut;
        for (const QString &article : page.split(u"; "_s, Qt::SkipEmptyParts)) {
            const qsizetype space = article.indexOf(u' ');
            cut.articles.append({ article.first(space), SharedText(u"<hr>"_s + article.sliced(space + 1)) });
        }
        cuts.append(cut);
    }
    return cuts;
}

} // namespace

class TestTypeDetect : public QObject
{
    Q_OBJECT

private slots:
    void choosesTheBuiltInType_data();
    void choosesTheBuiltInType();
    void unknownScriptsFitNoBuiltInType_data();
    void unknownScriptsFitNoBuiltInType();
    void fitCountsWhatTheCutGives_data();
    void fitCountsWhatTheCutGives();
    void bestFitHasMostArticlesThenComesFirst();
    void readsTheBoardsPagesAsTheBindDoes();
    void watchCountsAndStops();
    void articlesAsBoundFollowTheBindOrder_data();
    void articlesAsBoundFollowTheBindOrder();
};

void TestTypeDetect::choosesTheBuiltInType_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("type");
    QTest::addColumn<qsizetype>("articles");
    QTest::newRow("real pages, board a")
        << RealPages(u"board-a"_s) << u"AAA! BBS タイプ A"_s << qsizetype(12);
    QTest::newRow("real pages, board b")
        << RealPages(u"board-b"_s) << u"AAA! BBS タイプ A"_s << qsizetype(12);
    for (const boards::Markup m : boards::BuiltInMarkups()) {
        const QString name = boards::MarkupName(m);
        QTest::addRow("generated, %s", qPrintable(name))
            << boards::Pages(m, u"板"_s, 3, 6) << name << qsizetype(18);
        QStringList crlf = boards::Pages(m, u"板"_s, 2, 9, 3, 7);
        for (QString &page : crlf)
            page.replace(u"\n"_s, u"\r\n"_s);
        QTest::addRow("generated, CR LF, %s", qPrintable(name)) << crlf << name << qsizetype(18);
    }
}

void TestTypeDetect::choosesTheBuiltInType()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, type);
    QFETCH(qsizetype, articles);
    const BbsTypeList types = fixtures::BuiltInTypes();
    const BbsTypeDetection detection = DetectBbsType(pages, types);
    QCOMPARE(detection.fits.size(), types.count());
    QCOMPARE(detection.best, std::optional<qsizetype>(PositionOf(types, type)));
    const TypeFit &fit = detection.fits.at(*detection.best - 1);
    QVERIFY(fit.fits());
    QCOMPARE(fit.pages, pages.size());
    QCOMPARE(fit.articles, articles);
    // Only that type fits.
    for (qsizetype i = 0; i < detection.fits.size(); ++i)
        QCOMPARE(detection.fits.at(i).fits(), i == *detection.best - 1);
}

void TestTypeDetect::unknownScriptsFitNoBuiltInType_data()
{
    QTest::addColumn<QStringList>("pages");
    for (const boards::Markup m : boards::UnknownMarkups())
        QTest::addRow("%s", qPrintable(boards::MarkupName(m))) << boards::Pages(m, u"板"_s, 3, 6);
    QTest::newRow("no page at all") << QStringList();
}

void TestTypeDetect::unknownScriptsFitNoBuiltInType()
{
    QFETCH(QStringList, pages);
    const BbsTypeDetection detection = DetectBbsType(pages, fixtures::BuiltInTypes());
    QCOMPARE(detection.best, std::nullopt);
    for (const TypeFit &fit : detection.fits)
        QVERIFY(!fit.fits());
}

void TestTypeDetect::fitCountsWhatTheCutGives_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<qsizetype>("cutWhole");
    QTest::addColumn<qsizetype>("articles");
    QTest::addColumn<qsizetype>("dated");
    QTest::addColumn<qsizetype>("newestFirst");
    const QString head = u"<title>t</title><h1>t</h1>"_s;
    const QString a1
        = u"<hr><font size=\"2\">　投稿日：99/01/23(土)12時34分56秒</font><blockquote>一</blockquote>"_s;
    const QString a2
        = u"<hr><font size=\"2\">　投稿日：99/01/22(金)12時34分56秒</font><blockquote>二</blockquote>"_s;
    const QString undated = u"<hr><font size=\"2\">　投稿日：不明</font><blockquote>三</blockquote>"_s;
    const QString noKeyWord = u"<hr>お知らせ：本文のない区切り"_s;
    QTest::newRow("two articles, newest first")
        << head + a1 + a2 + u"<hr>end"_s << qsizetype(1) << qsizetype(2) << qsizetype(2) << qsizetype(1);
    QTest::newRow("oldest first still cuts whole")
        << head + a2 + a1 + u"<hr>end"_s << qsizetype(1) << qsizetype(2) << qsizetype(2) << qsizetype(0);
    QTest::newRow("a date that does not read")
        << head + a1 + undated << qsizetype(1) << qsizetype(2) << qsizetype(1) << qsizetype(1);
    QTest::newRow("a part without the keyword between two articles is no whole cut")
        << head + a1 + noKeyWord + a2 << qsizetype(0) << qsizetype(2) << qsizetype(2) << qsizetype(1);
    QTest::newRow("the same part behind the last article is the footer")
        << head + a1 + a2 + noKeyWord << qsizetype(1) << qsizetype(2) << qsizetype(2) << qsizetype(1);
    QTest::newRow("no article") << head + u"<hr>なにもない"_s << qsizetype(0) << qsizetype(0) << qsizetype(0)
                                << qsizetype(1);
}

void TestTypeDetect::fitCountsWhatTheCutGives()
{
    QFETCH(QString, page);
    QFETCH(qsizetype, cutWhole);
    QFETCH(qsizetype, articles);
    QFETCH(qsizetype, dated);
    QFETCH(qsizetype, newestFirst);
    const TypeFit fit = ScoreBbsType({ page }, TcupLike(u"tcup"_s));
    QCOMPARE(fit.pages, qsizetype(1));
    QCOMPARE(fit.pagesCutWhole, cutWhole);
    QCOMPARE(fit.articles, articles);
    QCOMPARE(fit.datedArticles, dated);
    QCOMPARE(fit.pagesNewestFirst, newestFirst);
    QCOMPARE(fit.fits(), cutWhole == 1 && dated == articles);
}

void TestTypeDetect::bestFitHasMostArticlesThenComesFirst()
{
    const QStringList pages = boards::Pages(boards::Markup::Tcup, u"板"_s, 2, 5);
    BbsTypeList types;
    // Cuts each page whole into one article whose date reads: it fits, with fewer articles.
    BbsTypeRecord coarse = TcupLike(u"粗い"_s);
    coarse.ArticleDivision = { u"<h2>"_s, u"<h2>"_s, u"</body>"_s };
    coarse.ArticleKeyWord = { u"<h2>"_s };
    types.append(coarse);
    types.append(TcupLike(u"一番目"_s));
    types.append(TcupLike(u"二番目"_s));
    const BbsTypeDetection detection = DetectBbsType(pages, types);
    QVERIFY(detection.fits.at(0).fits());
    QCOMPARE(detection.fits.at(0).articles, qsizetype(2));
    QCOMPARE(detection.best, std::optional<qsizetype>(2));
    QCOMPARE(detection.fits.at(1).articles, qsizetype(10));
}

void TestTypeDetect::readsTheBoardsPagesAsTheBindDoes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto write
        = [&](const QString &name, const QString &text) { fixtures::WriteCp932(dir.filePath(name), text); };
    write(u"a.htm"_s, u"<title>板</title>一"_s);
    write(u"c.html"_s, u"<title>板</title>三"_s);
    write(u"b.cgi"_s, u"<title>別の板</title>二"_s);
    write(u"out.html"_s, u"<title>板</title>出力"_s);
    write(u"d.txt"_s, u"<title>板</title>名前が違う"_s);
    write(u"e.htm"_s, u"<title>板"_s); // the title does not close
    write(u"empty.htm"_s, QString());

    const Result<BoardPages> board = ReadBoardPages(dir.path(), u"板"_s, dir.filePath(u"out.html"_s));
    QVERIFY(board);
    QStringList names;
    for (const BoardPage &page : board->pages)
        names << QFileInfo(page.path).fileName();
    // Last name first, as the bind visits them.
    QCOMPARE(names, (QStringList { u"c.html"_s, u"a.htm"_s }));
    QCOMPARE(PageTexts(*board), (QStringList { u"<title>板</title>三"_s, u"<title>板</title>一"_s }));

    // Without a title every readable page counts, the output file still passed over.
    QCOMPARE(ReadBoardPages(dir.path(), std::nullopt, dir.filePath(u"out.html"_s))->pages.size(), 4);
    const Result<BoardPages> missing = ReadBoardPages(dir.filePath(u"missing"_s), std::nullopt);
    QVERIFY(!missing);
    QVERIFY(missing.status().message.contains(dir.filePath(u"missing"_s)));
}

// The reading and the cutting count their steps on a watch, and end short once it asks to stop.
void TestTypeDetect::watchCountsAndStops()
{
    const QString board = QString::fromUtf8(VARNOKE_REAL_PAGES "/board-a");
    const BbsTypeList types = fixtures::BuiltInTypes();
    WorkWatch watch;
    const Result<BoardPages> read
        = ReadBoardPages(board, std::nullopt, QString(), TextEncoding::Cp932, &watch);
    QVERIFY(read && !read->stopped);
    QCOMPARE(watch.done(), watch.total());
    QCOMPARE(watch.total(), qint64(read->pages.size()));
    const BbsTypeDetection detection = DetectBbsType(PageTexts(*read), types, &watch);
    QVERIFY(!detection.stopped && detection.best);
    QCOMPARE(watch.phase(), WorkWatch::Phase::Judging);
    QCOMPARE(watch.done(), qint64(read->pages.size()) * types.count());

    watch.cancel.request();
    const Result<BoardPages> stopped
        = ReadBoardPages(board, std::nullopt, QString(), TextEncoding::Cp932, &watch);
    QVERIFY(stopped && stopped->stopped);
    QVERIFY(stopped->pages.isEmpty());
    const BbsTypeDetection stoppedDetection = DetectBbsType(PageTexts(*read), types, &watch);
    QVERIFY(stoppedDetection.stopped);
    QVERIFY(!stoppedDetection.best);
    QCOMPARE(watch.done(), qint64(0));
}

void TestTypeDetect::articlesAsBoundFollowTheBindOrder_data()
{
    QTest::addColumn<QStringList>("pages"); // in the order the pages are read
    QTest::addColumn<qsizetype>("distinct");
    QTest::addColumn<QString>("newest");
    QTest::addColumn<QString>("oldest");
    QTest::newRow("the page read first holds the oldest posts") << QStringList {
        u"20000102000000 二日目; 20000101000000 一日目"_s, u"20000104000000 四日目; 20000103000000 三日目"_s
    } << qsizetype(4) << u"<hr>四日目"_s << u"<hr>一日目"_s;
    QTest::newRow("a post saved on two pages counts once") << QStringList {
        u"20000103000000 三日目; 20000102000000 二日目"_s, u"20000102000000 二日目; 20000101000000 一日目"_s
    } << qsizetype(3) << u"<hr>三日目"_s << u"<hr>一日目"_s;
    QTest::newRow("an undated post goes first, as the bind writes it")
        << QStringList { u"20000101000000 一日目; empty 日付なし"_s } << qsizetype(2) << u"<hr>日付なし"_s
        << u"<hr>一日目"_s;
    QTest::newRow("no article") << QStringList { QString() } << qsizetype(0) << QString() << QString();
}

void TestTypeDetect::articlesAsBoundFollowTheBindOrder()
{
    QFETCH(QStringList, pages);
    QFETCH(qsizetype, distinct);
    QFETCH(QString, newest);
    QFETCH(QString, oldest);
    const ArticlesAsBound bound = BindOrderOfCuts(CutsOf(pages));
    QCOMPARE(bound.distinct, distinct);
    QCOMPARE(bound.newest ? bound.newest->Text.toString() : QString(), newest);
    QCOMPARE(bound.oldest ? bound.oldest->Text.toString() : QString(), oldest);
}

QTEST_GUILESS_MAIN(TestTypeDetect)
#include "tst_typedetect.moc"
