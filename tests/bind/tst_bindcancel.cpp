// A bind cancelled at each of its safe points: the boards bound before stay bound, the stopped
// board and those after it are left as they were, and the log says so.

#include "../support/bindfixtures.h"

#include <bind/bindboard.h>
#include <bind/bindjournal.h>
#include <bind/bindlock.h>
#include <bind/bindlog.h>

#include <model/listfiles.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

const QString Aaa = u"AAA! BBS タイプ A"_s;
const QString StoppedLine = u"　★中止しました。出力ファイルは更新されていません。"_s;
const QString Created = u"　★出力ファイルを新規に作成しました。"_s;
constexpr int Pages = 3;

// Says yes from its n-th question on, counting every question.
class CancelAt final : public BindCancel
{
public:
    explicit CancelAt(int n)
        : m_n(n)
    {
    }
    bool requested() override { return ++asked >= m_n; }
    int asked = 0;

private:
    int m_n;
};

class Viewer final : public ResultLogViewer
{
public:
    void showResultLog(const QString &log) override { shown << log; }
    QStringList shown;
};

// Three boards, each with three pages and serial files on: "A" and "C" with an output file that
// already holds two articles, "B" with none yet. Used pages are deleted after a bind.
struct Home
{
    QTemporaryDir tmp;
    Stores stores;
    QMap<QString, QByteArray> before; // every file as it was, by path

    Home()
    {
        stores.bbsTypeList = BuiltInTypes();
        stores.settings.LogHistory = 10;
        stores.settings.ShowBindLog = 1;
        stores.settings.AutoDelete = 1;
        const BbsTypeRecord &type = stores.bbsTypeList.at(*FindBbsType(stores.bbsTypeList, Aaa));
        for (const QString &name : { u"A"_s, u"B"_s, u"C"_s }) {
            QDir(tmp.path()).mkpath(name + u"/in"_s);
            BbsRecord b = Board(name, u"T"_s, Aaa, path(name + u"/in"_s), path(name + u"/log.htm"_s));
            b.MakeSerial = u"1"_s;
            b.SerialArticleSize = 2;
            b.OutputArticleSize = 1;
            stores.bbsList.append(b);
            if (name != u"B")
                WriteCp932(b.OutputFileName,
                    Page(type, u"T"_s, { Article(Aaa, 1, 2, u"old2"_s), Article(Aaa, 1, 1, u"old1"_s) }));
            for (int p = 0; p < Pages; ++p)
                WriteCp932(b.InputDirName + u"/p%1.htm"_s.arg(p),
                    Page(type, u"T"_s, { Article(Aaa, 2 + p, 1, name + u"new%1"_s.arg(p)) }));
        }
        for (const QString &file : files())
            before[file] = ReadBytes(file);
    }
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }

    QStringList files() const
    {
        QStringList list;
        for (const QString &board : { u"A"_s, u"B"_s, u"C"_s }) {
            for (const QString &dir : QStringList { board, board + u"/in"_s }) {
                for (const QString &name : QDir(path(dir)).entryList(QDir::Files))
                    list << path(dir + u'/' + name);
            }
        }
        return list;
    }

    BindCommandResult bind(BindCancel *cancel, Viewer *viewer = nullptr)
    {
        BindContext ctx;
        ctx.cancel = cancel;
        return RunBindCommand(ctx, stores, tmp.path(), { 1, 2, 3 }, viewer);
    }

    // The files of a board are as they were, but for an empty output file that the log says was
    // created.
    QString untouched(const QString &board, const QString &block) const
    {
        QStringList wrong;
        const QString dir = path(board);
        QStringList now;
        for (const QString &file : files()) {
            if (file.startsWith(dir + u'/'))
                now << file;
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key().startsWith(dir + u'/') && ReadBytes(it.key(), "gone") != it.value())
                wrong << it.key() + u" changed"_s;
        }
        for (const QString &file : std::as_const(now)) {
            if (before.contains(file))
                continue;
            if (file == path(board + u"/log.htm"_s) && ReadBytes(file, "gone").isEmpty()
                && block.contains(Created))
                continue;
            wrong << file + u" appeared"_s;
        }
        return wrong.join(u", "_s);
    }
};

// The block of one board in the result log: from its heading to the empty line that ends it.
QString Block(const QString &log, const QString &board)
{
    const qsizetype start = log.indexOf(board + u" :\r\n"_s);
    if (start < 0)
        return QString();
    const qsizetype end = log.indexOf(u"\r\n\r\n"_s, start);
    return log.mid(start, end < 0 ? -1 : end + 4 - start);
}

} // namespace

class TestBindCancel : public QObject
{
    Q_OBJECT

private slots:
    void everySafePoint();
    void requestedBeforeTheBind();
};

// The bind is asked at every safe point in turn, once through without a cancel to count them;
// then cancelled at each of them.
void TestBindCancel::everySafePoint()
{
    int points = 0;
    {
        Home home;
        CancelAt never(INT_MAX);
        const BindCommandResult result = home.bind(&never);
        QVERIFY2(result.failedBoards == 0 && !result.cancelled, qPrintable(result.body));
        points = never.asked;
        QVERIFY(!result.body.contains(StoppedLine));
    }
    // Each board is asked at its start, after its output file is read, before each page is taken
    // in the scan, after the scan, before each page's articles are merged and before the writer.
    QCOMPARE(points, 3 * (4 + 2 * Pages));

    for (int n = 1; n <= points; ++n) {
        Home home;
        CancelAt cancel(n);
        Viewer viewer;
        const BindCommandResult result = home.bind(&cancel, &viewer);
        const QString where = u"cancelled at question %1:\n"_s.arg(n) + result.body;
        QVERIFY2(result.cancelled, qPrintable(where));
        QVERIFY2(result.lock == BindLockStatus::Held && !result.commandError, qPrintable(where));
        QCOMPARE(cancel.asked, n); // nothing is asked once the bind has stopped
        const int stopped = (n - 1) / (4 + 2 * Pages); // 0 for A, 1 for B, 2 for C
        const QStringList boards { u"A"_s, u"B"_s, u"C"_s };
        for (int k = 0; k < boards.size(); ++k) {
            const QString block = Block(result.body, boards[k]);
            QVERIFY2(!block.isEmpty(), qPrintable(where));
            if (k < stopped) {
                // Bound before the cancel: written, its pages deleted.
                QVERIFY2(!block.contains(StoppedLine), qPrintable(where));
                QVERIFY2(ReadCp932(home.path(boards[k] + u"/log.htm"_s)).contains(boards[k] + u"new2"_s),
                    qPrintable(where));
                QVERIFY2(QDir(home.path(boards[k] + u"/in"_s)).isEmpty(), qPrintable(where));
                continue;
            }
            QVERIFY2(block.endsWith(StoppedLine + u"\r\n\r\n"_s), qPrintable(where));
            QCOMPARE(block.count(StoppedLine), 1);
            if (k > stopped) // not begun: the heading and the line alone
                QCOMPARE(block, boards[k] + u" :\r\n"_s + StoppedLine + u"\r\n\r\n"_s);
            const QString changed = home.untouched(boards[k], block);
            QVERIFY2(changed.isEmpty(), qPrintable(where + u'\n' + changed));
        }
        // The log is shown and stored as after any bind; the lock and the journal are gone.
        QCOMPARE(viewer.shown, QStringList { result.body });
        QVERIFY2(result.log, qPrintable(result.log.message));
        QVERIFY(ReadCp932(home.path(u"bindlog.txt"_s)).contains(result.body));
        QVERIFY(!QFileInfo::exists(home.path(BindLockFileName)));
        QVERIFY(!QFileInfo::exists(home.path(BindJournalFileName)));
    }
}

// A cancel that comes before the bind begins stops it at the first board; a later bind binds
// everything as if nothing had happened.
void TestBindCancel::requestedBeforeTheBind()
{
    Home home;
    AtomicBindCancel cancel;
    cancel.request();
    const BindCommandResult result = home.bind(&cancel);
    QVERIFY(result.cancelled);
    QCOMPARE(result.body,
        u"A :\r\n"_s + StoppedLine + u"\r\n\r\nB :\r\n"_s + StoppedLine + u"\r\n\r\nC :\r\n"_s + StoppedLine
            + u"\r\n\r\n"_s);
    for (const QString &board : { u"A"_s, u"B"_s, u"C"_s })
        QVERIFY(home.untouched(board, QString()).isEmpty());

    AtomicBindCancel none;
    const BindCommandResult again = home.bind(&none);
    QVERIFY2(!again.cancelled && again.failedBoards == 0, qPrintable(again.body));
}

QTEST_GUILESS_MAIN(TestBindCancel)
#include "tst_bindcancel.moc"
