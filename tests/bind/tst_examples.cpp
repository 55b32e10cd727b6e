// The saved pages in examples/, one folder per built-in BBS type, bound as the README's
// walk-through binds them: each folder gives one output file with every article once, newest
// first, and binding it again changes nothing.

#include "../support/bindfixtures.h"

#include <bind/bindboard.h>
#include <bind/htmlhelpers.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

// Binds the folder of examples/ twice with the type: every date of dates once, in their order.
void BindFolder(
    const QString &folder, const BbsTypeRecord &type, const QString &title, const QStringList &dates)
{
    const QDir pages(QString::fromUtf8(VARNOKE_EXAMPLES) + u'/' + folder);
    QVERIFY2(pages.exists(), qPrintable(pages.path()));
    for (const QString &name : pages.entryList(QDir::Files))
        QCOMPARE(ReadPageTitle(ReadCp932(pages.filePath(name))), title);

    QTemporaryDir home;
    Stores stores;
    stores.bbsTypeList.append(type);
    stores.settings.LogHistory = 10;
    const QString output = home.filePath(u"out.html"_s);
    stores.bbsList.append(Board(title, title, type.TypeName, pages.path(), output));

    for (int round = 1; round <= 2; ++round) {
        BindContext ctx;
        QVERIFY2(BindBoard(ctx, stores, 1, 1), qPrintable(ctx.ResultLog));
        QVERIFY2(!ctx.ResultLog.contains(u'★') || round == 1, qPrintable(ctx.ResultLog));
        const QString text = ReadCp932(output);
        QCOMPARE(ReadPageTitle(text), title);
        qsizetype at = -1;
        for (const QString &date : dates) {
            QCOMPARE(text.count(date), 1);
            const qsizetype next = text.indexOf(date);
            QVERIFY2(next > at, qPrintable(date)); // newest first
            at = next;
        }
    }
}

} // namespace

class TestExamples : public QObject
{
    Q_OBJECT

private slots:
    void bindsEachFolder_data();
    void bindsEachFolder();
    void manualsWorkedExample();
};

void TestExamples::bindsEachFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("dates"); // every article's date as the page writes it, newest first

    QTest::newRow("tcup") << u"tcup"_s << u"tcup"_s << u"園芸の掲示板"_s
                          << QStringList { u"2026/12/18(金)06時55分47秒"_s, u"2026/12/17(木)22時10分09秒"_s,
                                 u"2026/12/14(月)07時02分31秒"_s, u"2026/12/12(土)18時40分55秒"_s,
                                 u"2026/12/12(土)09時14分02秒"_s };
    QTest::newRow("MiniBBS v8") << u"minibbs-v8"_s << u"MiniBBS v8"_s << u"鉄道の話題"_s
                                << QStringList { u"2026/12/19(土) 07:19:58"_s, u"2026/12/15(火) 20:47:03"_s,
                                       u"2026/12/15(火) 12:08:44"_s, u"2026/12/13(日) 05:31:20"_s };
    QTest::newRow("AAA! BBS タイプ A")
        << u"aaa-type-a"_s << u"AAA! BBS タイプ A"_s << u"台所だより"_s
        << QStringList { u"2026年12月20日(日)10時05分27秒"_s, u"2026年12月16日(水)21時30分00秒"_s,
               u"2026年12月11日(金)19時03分48秒"_s, u"2026年12月11日(金)17時22分10秒"_s };
    QTest::newRow("わいどねっと") << u"waidonetto"_s << u"わいどねっと"_s << u"本の感想文"_s
                                  << QStringList { u"2026/12/18 (Fri) 20:12:08"_s,
                                         u"2026/12/14 (Mon) 09:26:50"_s, u"2026/12/13 (Sun) 14:02:37"_s,
                                         u"2026/12/10 (Thu) 23:41:16"_s };
}

void TestExamples::bindsEachFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QStringList, dates);

    // An older and a later save of the board.
    QVERIFY(QDir(QString::fromUtf8(VARNOKE_EXAMPLES) + u'/' + folder).entryList(QDir::Files).size() >= 2);
    const BbsTypeList types = BuiltInTypes();
    BindFolder(folder, types.at(*FindBbsType(types, type)), title, dates);
}

// The type the manual defines, step by step, for a board of no built-in type.
void TestExamples::manualsWorkedExample()
{
    BbsTypeRecord type;
    type.TypeName = u"写真の伝言板"_s;
    type.ArticleDivision = { u"<hr size=\"1\">"_s, u"<hr size=\"1\">"_s, u"<hr size=\"3\">"_s };
    type.ArticleKeyWord = { u"<p class=\"item\">"_s };
    type.BqCheck = u"0"_s;
    type.TimeKeyWord = u"<small>"_s;
    type.TimePosition = 0;
    BindFolder(u"photo-board"_s, type, u"写真の伝言板"_s,
        { u"2026/12/19(土) 17:45:10"_s, u"2026/12/18(金) 07:02:44"_s });
}

QTEST_GUILESS_MAIN(TestExamples)
#include "tst_examples.moc"
