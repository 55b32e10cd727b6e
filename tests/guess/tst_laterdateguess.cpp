// The type guess on boards that print dates as later boards do ("2004-11-01 19:30:00" and its
// kin): it finds their post dates where the date reader reads them, and only there.

#include "../support/bindhome.h"
#include "../support/boardmarkup.h"
#include "../support/testfiles.h"

#include <guess/typeguess.h>

#include <QDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Shown(const BbsTypeRecord &type)
{
    return u"divisions %1 | keywords %2 | date %3 at %4"_s.arg(type.ArticleDivision.join(u" | "_s),
        type.ArticleKeyWord.join(u" "_s), type.TimeKeyWord, QString::number(type.TimePosition));
}

// A page of one post whose date field holds the text given.
QString OnePostPage(const QString &date)
{
    return u"<html><body>\n<div class=\"post\"><span class=\"date\">%1</span>\n<p>本文</p></div>\n"
           "</body></html>\n"_s.arg(date);
}

} // namespace

class TestLaterDateGuess : public QObject
{
    Q_OBJECT

private slots:
    void countsOnlyDatesTheReaderReads_data();
    void countsOnlyDatesTheReaderReads();
    void bindKeepsEveryPostOnce_data();
    void bindKeepsEveryPostOnce();
};

void TestLaterDateGuess::countsOnlyDatesTheReaderReads_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<qsizetype>("dates");
    QTest::newRow("seconds") << u"2004-11-01 19:30:00"_s << qsizetype(1);
    QTest::newRow("minutes") << u"2004-11-01 19:30"_s << qsizetype(1);
    QTest::newRow("T and zone") << u"2004-11-01T19:30:00+09:00"_s << qsizetype(1);
    QTest::newRow("dotted") << u"2004.11.01 19:30"_s << qsizetype(1);
    QTest::newRow("tags and line breaks inside") << u"2004-11-01\n<b>19:30</b>"_s << qsizetype(1);
    QTest::newRow("a decimal") << u"1.5"_s << qsizetype(0);
    QTest::newRow("a year and month") << u"2004-11"_s << qsizetype(0);
    QTest::newRow("a date without time") << u"2004-11-01"_s << qsizetype(0);
    QTest::newRow("a day that does not exist") << u"2004-11-31 19:30"_s << qsizetype(0);
    QTest::newRow("an hour that does not exist") << u"2004-11-01 24:30"_s << qsizetype(0);
    QTest::newRow("a third colon") << u"2004-11-01 19:30:00:00"_s << qsizetype(0);
    QTest::newRow("five digits of year") << u"12004-11-01 19:30"_s << qsizetype(0);
    QTest::newRow("marks of two kinds") << u"2004-11.01 19:30"_s << qsizetype(0);
    QTest::newRow("only in a tag") << u"<time datetime=\"2004-11-01T19:30:00\">"_s << qsizetype(0);
    // Read from there, the older forms read the date behind it: only that one is a date.
    QTest::newRow("an older form behind it") << u"2004-11-01 19:30 (10/3 10:00)"_s << qsizetype(1);
}

// The dates counted on a page are those a type whose date keyword ends in front of them reads.
void TestLaterDateGuess::countsOnlyDatesTheReaderReads()
{
    QFETCH(QString, date);
    QFETCH(qsizetype, dates);
    QCOMPARE(GuessBbsType({ OnePostPage(date) }).dates, dates);
}

void TestLaterDateGuess::bindKeepsEveryPostOnce_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("keys"); // of the posts, newest first
    QTest::addColumn<QStringList>("bodies"); // a text of each post, in the same order

    const QDir fixture(QString::fromUtf8(VARNOKE_TESTDATA "/data/dashed-dates"));
    QStringList saved;
    for (const QString &name : fixture.entryList({ u"*.html"_s }, QDir::Files))
        saved << fixtures::ReadCp932(fixture.filePath(name));
    QTest::newRow("saved pages") << saved << u"夜更かし掲示板"_s
                                 << QStringList { u"20041103000231"_s, u"20041102214709"_s,
                                        u"20041102081500"_s, u"20041101230512"_s, u"20041101193000"_s }
                                 << QStringList { u"本文5"_s, u"本文4"_s, u"本文3"_s, u"本文2"_s,
                                        u"本文1"_s };

    const QList<QList<boards::Post>> posts = boards::PagePosts(3, 6);
    for (const boards::DashedForm form : { boards::DashedForm::Seconds, boards::DashedForm::Minutes,
             boards::DashedForm::TAndZone, boards::DashedForm::Dotted }) {
        QStringList pages;
        QList<boards::Post> all;
        for (const QList<boards::Post> &page : posts) {
            pages << boards::DashedDatesPage(form, u"板"_s, page);
            for (const boards::Post &p : page) {
                if (std::none_of(
                        all.begin(), all.end(), [&](const boards::Post &q) { return q.number == p.number; }))
                    all << p;
            }
        }
        std::sort(all.begin(), all.end(),
            [](const boards::Post &a, const boards::Post &b) { return a.when > b.when; });
        QStringList keys;
        QStringList bodies;
        for (const boards::Post &p : all) {
            keys << boards::DashedKey(form, p);
            bodies << p.lines.last();
        }
        QTest::addRow("generated, %s", qPrintable(boards::DashedFormName(form)))
            << pages << u"板"_s << keys << bodies;
    }
}

// The type guessed from the pages binds them into every post once, newest first.
void TestLaterDateGuess::bindKeepsEveryPostOnce()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, title);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, bodies);
    BbsTypeGuess guess = GuessBbsType(pages);
    QVERIFY2(guess.type, qPrintable(u"shortfall %1, %2 dates"_s.arg(int(guess.shortfall)).arg(guess.dates)));
    QVERIFY2(guess.fit.fits(), qPrintable(Shown(*guess.type)));
    guess.type->TypeName = u"推定"_s;

    fixtures::BindHome home;
    home.stores.bbsTypeList.append(*guess.type);
    home.addBoard(u"推定"_s, title);
    for (qsizetype p = 0; p < pages.size(); ++p)
        fixtures::WriteCp932(home.path(u"in/page%1.htm"_s.arg(p)), pages.at(p));
    bool ok = false;
    const QString log = home.bind(&ok);
    QVERIFY2(ok, qPrintable(log));

    const QString output = fixtures::ReadCp932(home.path(u"out/log.htm"_s));
    const QList<PageCutCheck> cut = CutPagesWithType({ output }, *guess.type);
    QStringList got;
    for (const ArticleRecord &a : cut.first().articles)
        got << a.DateKey;
    QCOMPARE(got, keys);
    // Each post's text stands in its own article and nowhere else.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QStringView article = cut.first().articles.at(i).Text.view();
        QVERIFY2(article.contains(bodies.at(i)), qPrintable(bodies.at(i)));
        QCOMPARE(output.count(bodies.at(i)), article.count(bodies.at(i)));
    }
}

QTEST_GUILESS_MAIN(TestLaterDateGuess)
#include "tst_laterdateguess.moc"
