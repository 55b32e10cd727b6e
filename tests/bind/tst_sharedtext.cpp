// A page's text and its stretches: the characters each shows, whether two share one page, and
// that a page stays exactly as long as a stretch of it does, on any thread. A page is watched
// through a QString the test keeps of it: it is detached once nothing else holds the page.

#include <bind/parallel.h>
#include <bind/sharedtext.h>

#include <QTest>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// A page built at run time, so that its characters are allocated like a page read from a file.
QString Page() { return u"<hr>一つ目<hr>二つ目<hr>"_s.repeated(3); }

} // namespace

class TestSharedText : public QObject
{
    Q_OBJECT

private slots:
    void stretches_data();
    void stretches();
    void equalByCharacters();
    void pageStaysWhileAStretchDoes();
    void sharedAcrossThreads();
};

void TestSharedText::stretches_data()
{
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<qsizetype>("innerStart"); // a stretch of the stretch
    QTest::addColumn<qsizetype>("innerLength");
    QTest::newRow("the whole page") << qsizetype(0) << Page().size() << qsizetype(0) << Page().size();
    QTest::newRow("a stretch inside") << qsizetype(4) << qsizetype(9) << qsizetype(3) << qsizetype(4);
    QTest::newRow("the page's end") << Page().size() - 4 << qsizetype(4) << qsizetype(1) << qsizetype(3);
    QTest::newRow("empty") << qsizetype(7) << qsizetype(0) << qsizetype(0) << qsizetype(0);
}

void TestSharedText::stretches()
{
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);
    QFETCH(qsizetype, innerStart);
    QFETCH(qsizetype, innerLength);
    const QString page = Page();
    const SharedText whole(page);
    const SharedText part = whole.sliced(start, length);
    const SharedText inner = part.sliced(innerStart, innerLength);

    QCOMPARE(part.view(), QStringView(page).sliced(start, length));
    QCOMPARE(part.size(), length);
    QCOMPARE(part.isEmpty(), length == 0);
    QCOMPARE(part.toString(), page.sliced(start, length));
    QCOMPARE(inner.view(), QStringView(page).sliced(start + innerStart, innerLength));
    // Stretches share their page, a copy has its own; an empty text holds nothing.
    QCOMPARE(part.sharesPageWith(whole), length > 0);
    QCOMPARE(inner.sharesPageWith(part), innerLength > 0);
    const SharedText copy = part.copied();
    QCOMPARE(copy.view(), part.view());
    QVERIFY(!copy.sharesPageWith(whole));
}

void TestSharedText::equalByCharacters()
{
    const SharedText page(Page());
    const SharedText other(u"x"_s + Page());
    QVERIFY(page.sliced(0, 4) == other.sliced(1, 4)); // "<hr>" from two pages
    QVERIFY(page.sliced(0, 4) != page.sliced(0, 5));
    QVERIFY(page.sliced(2, 0) == SharedText());
    QVERIFY(SharedText(QString()) == SharedText(u""_s));
    QVERIFY(SharedText(QString()).isEmpty());
}

void TestSharedText::pageStaysWhileAStretchDoes()
{
    const QString watched = Page();
    SharedText page(watched);
    SharedText part = page.sliced(4, 3);
    page = SharedText();
    QVERIFY(!watched.isDetached()); // the stretch holds it
    QCOMPARE(part.view(), u"一つ目");
    const SharedText copy = part.copied();
    part = SharedText();
    QVERIFY(watched.isDetached()); // the copy does not
    QCOMPARE(copy.view(), u"一つ目");
}

// Stretches made, copied and dropped on the pool's threads at once.
void TestSharedText::sharedAcrossThreads()
{
    const QString watched = Page();
    std::vector<SharedText> parts(2000);
    {
        const SharedText page(watched);
        RunParallel(qsizetype(parts.size()), [&](qsizetype i) {
            const SharedText part = page.sliced(i % page.size(), 1);
            parts[std::size_t(i)] = part;
        });
    }
    QVERIFY(!watched.isDetached());
    for (std::size_t i = 0; i < parts.size(); ++i)
        QCOMPARE(parts[i].view(), QStringView(watched).sliced(qsizetype(i) % watched.size(), 1));
    RunParallel(qsizetype(parts.size()), [&](qsizetype i) { parts[std::size_t(i)] = SharedText(); });
    QVERIFY(watched.isDetached());
}

QTEST_GUILESS_MAIN(TestSharedText)
#include "tst_sharedtext.moc"
