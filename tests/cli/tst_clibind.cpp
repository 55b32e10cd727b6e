#include "../support/bindfixtures.h"

#include <bind/bindboard.h>
#include <cli/clicommands.h>
#include <cli/cliprogress.h>

#include <model/listfiles.h>
#include <model/savefile.h>

#include <QBuffer>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

const QString Aaa = u"AAA! BBS タイプ A"_s;
// Only the lock test meets another bind; it need not wait the command's full time to see it refused.
constexpr int LockWaitMs = 100;

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run Cli(const QStringList &args)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    Run run;
    run.status = RunCli(args, out, err, LockWaitMs);
    run.out = QString::fromUtf8(out.data());
    run.err = QString::fromUtf8(err.data());
    return run;
}

// A program directory with two boards of the same name and one other, and their pages.
struct Home
{
    QTemporaryDir tmp;

    Home()
    {
        const BbsTypeList types = BuiltInTypes();
        const BbsTypeRecord &aaa = types.at(*FindBbsType(types, Aaa));
        BbsList boards;
        for (const auto &[name, dir] :
            { std::pair { u"甲"_s, u"a"_s }, { u"乙"_s, u"b"_s }, { u"甲"_s, u"c"_s } }) {
            QDir(tmp.path()).mkdir(dir);
            boards.append(Board(name, u"T"_s, Aaa, path(dir), path(dir + u"/log.htm"_s)));
            WriteCp932(path(dir + u"/p.htm"_s), Page(aaa, u"T"_s, { Article(Aaa, 1, 10, dir) }));
        }
        if (!WriteBbsListFile(tmp.path(), boards) || !WriteDefaultTypeListFile(tmp.path()))
            qFatal("cannot set up the program directory");
    }
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }
    Run bind(QStringList args) const
    {
        args.prepend(tmp.path());
        args.prepend(u"--home"_s);
        args.prepend(u"bind"_s);
        return Cli(args);
    }
};

} // namespace

class TestCliBind : public QObject
{
    Q_OBJECT

private slots:
    void usageErrorsBindNothing_data();
    void usageErrorsBindNothing();
    void bindsNamedBoards();
    void bindsAll();
    void failingBoardGivesStatusOne();
    void lockedGivesStatusOne();
    void allWithNoBoardBindsNothing();
    void terminalProgress();
};

void TestCliBind::usageErrorsBindNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no board named") << QStringList {};
    QTest::newRow("unknown option") << QStringList { u"--quiet"_s, u"甲"_s };
    QTest::newRow("unknown board") << QStringList { u"甲"_s, u"丙"_s };
    QTest::newRow("names compare exactly") << QStringList { u"甲 "_s };
    QTest::newRow("--all with names") << QStringList { u"--all"_s, u"甲"_s };
    QTest::newRow("--help behind \"--\" is a board name") << QStringList { u"--"_s, u"--help"_s };
}

void TestCliBind::usageErrorsBindNothing()
{
    QFETCH(QStringList, args);
    Home home;
    const Run run = home.bind(args);
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.contains(u"usage: varnoke-cli bind"_s));
    for (const char *dir : { "a", "b", "c" })
        QVERIFY(!QFileInfo::exists(home.path(QString::fromLatin1(dir) + u"/log.htm"_s)));
}

// A name selects every board of that name, in list order; the result log goes to stdout as it
// is, CR LF included, and the dated entry to bindlog.txt. The list files are left alone.
void TestCliBind::bindsNamedBoards()
{
    Home home;
    const QByteArray bbsBefore = ReadBytes(home.path(u"bbs.lst"_s));
    const QByteArray typeBefore = ReadBytes(home.path(u"type.lst"_s));
    const Run run = home.bind({ u"甲"_s });
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.isEmpty());
    const QString expected
        = u"甲 :\r\n　★出力ファイルを新規に作成しました。\r\n　　出力ファイルを更新しました。\r\n"
          u"　　　　入力ディレクトリ："_s
        + home.path(u"a"_s) + u"\r\n　　　　出力ファイル名　："_s + home.path(u"a/log.htm"_s)
        + u"\r\n\r\n甲 :\r\n　★出力ファイルを新規に作成しました。\r\n　　出力ファイルを更新しました。\r\n"
          u"　　　　入力ディレクトリ："_s
        + home.path(u"c"_s) + u"\r\n　　　　出力ファイル名　："_s + home.path(u"c/log.htm"_s) + u"\r\n\r\n"_s;
    QCOMPARE(run.out, expected);
    QVERIFY(QFileInfo::exists(home.path(u"a/log.htm"_s)));
    QVERIFY(!QFileInfo::exists(home.path(u"b/log.htm"_s)));

    const QString log = ReadCp932(home.path(u"bindlog.txt"_s));
    QVERIFY(log.startsWith(u"------------------------------\r\n"_s));
    QVERIFY(log.endsWith(u"\r\n\r\n"_s + expected + u"\r\n"_s));
    QCOMPARE(ReadBytes(home.path(u"bbs.lst"_s)), bbsBefore);
    QCOMPARE(ReadBytes(home.path(u"type.lst"_s)), typeBefore);
    QVERIFY(!QFileInfo::exists(home.path(u"varnoke.ini"_s)));
}

void TestCliBind::bindsAll()
{
    Home home;
    const Run run = home.bind({ u"--all"_s });
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString()); // no progress where stderr is no terminal
    QCOMPARE(run.out.count(u"　　出力ファイルを更新しました。"_s), 3);
    QVERIFY(run.out.indexOf(u"乙 :"_s) < run.out.lastIndexOf(u"甲 :"_s));
}

void TestCliBind::failingBoardGivesStatusOne()
{
    Home home;
    QFile::remove(home.path(u"b/p.htm"_s));
    const Run run = home.bind({ u"--all"_s });
    QCOMPARE(run.status, 1);
    // The output file just created is the only listed file, and it is no input.
    QVERIFY(run.out.contains(u"乙 :\r\n　★出力ファイルを新規に作成しました。\r\n"
                             u"　★入力元ディレクトリ内に、指定されたタイトルの\r\n"_s));
    QCOMPARE(run.out.count(u"　　出力ファイルを更新しました。"_s), 2);
}

void TestCliBind::lockedGivesStatusOne()
{
    Home home;
    QLockFile other(home.path(QString::fromLatin1(BindLockFileName)));
    QVERIFY(other.tryLock());
    const Run run = home.bind({ u"--all"_s });
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.contains(QString::fromUtf8(BindLockedMessage)));
    QVERIFY(!QFileInfo::exists(home.path(u"a/log.htm"_s)));
}

// A scheduled bind before the first registration: said, no failure, and no empty entry that
// would push a real one out of the bind log.
void TestCliBind::allWithNoBoardBindsNothing()
{
    QTemporaryDir fresh;
    const Run run = Cli({ u"bind"_s, u"--home"_s, fresh.path(), u"--all"_s });
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(u"no board is registered"_s), qPrintable(run.err));
    QCOMPARE(ReadBytes(fresh.filePath(BindLogFileName), "missing"), QByteArray());
}

// One line per board, rewritten in place while the board is bound.
void TestCliBind::terminalProgress()
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    QVERIFY(!WritesToTerminal(device));
    {
        TerminalProgress progress(device, { u"甲"_s, u"乙"_s });
        progress.setRange(0, 200);
        for (const int value : { 0, 1, 5, 5, 50, 105, 200 }) // the first board fails at 50
            progress.setValue(value);
    }
    QCOMPARE(QString::fromUtf8(device.data()),
        u"\r[1/2] 甲  1%\x1b[K\r[1/2] 甲  5%\x1b[K\r[1/2] 甲  50%\x1b[K\n"
        u"\r[2/2] 乙  5%\x1b[K\r[2/2] 乙  100%\x1b[K\n"_s);
}

QTEST_GUILESS_MAIN(TestCliBind)
#include "tst_clibind.moc"
