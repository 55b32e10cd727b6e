#include "../support/bindfixtures.h"

#include <bind/bindboard.h>
#include <cli/clicommands.h>

#include <model/listfiles.h>
#include <model/savefile.h>

#include <QBuffer>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

using namespace fixtures;

namespace {

const QString Aaa = QStringLiteral("AAA! BBS タイプ A");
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
        for (const auto &[name, dir] : {std::pair{u"甲"_qs, u"a"_qs}, {u"乙"_qs, u"b"_qs}, {u"甲"_qs, u"c"_qs}}) {
            QDir(tmp.path()).mkdir(dir);
            boards.append(Board(name, u"T"_qs, Aaa, path(dir), path(dir + u"/log.htm"_qs)));
            WriteCp932(path(dir + u"/p.htm"_qs), Page(aaa, u"T"_qs, {Article(Aaa, 1, 10, dir)}));
        }
        WriteBbsListFile(tmp.path(), boards);
        WriteDefaultTypeListFile(tmp.path());
    }
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }
    Run bind(QStringList args) const
    {
        args.prepend(tmp.path());
        args.prepend(u"--home"_qs);
        args.prepend(u"bind"_qs);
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
};

void TestCliBind::usageErrorsBindNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no board named") << QStringList{};
    QTest::newRow("unknown option") << QStringList{u"--quiet"_qs, u"甲"_qs};
    QTest::newRow("unknown board") << QStringList{u"甲"_qs, u"丙"_qs};
    QTest::newRow("names compare exactly") << QStringList{u"甲 "_qs};
    QTest::newRow("--all with names") << QStringList{u"--all"_qs, u"甲"_qs};
}

void TestCliBind::usageErrorsBindNothing()
{
    QFETCH(QStringList, args);
    Home home;
    const Run run = home.bind(args);
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.contains(u"usage: varnoke-cli bind"_qs));
    for (const char *dir : {"a", "b", "c"})
        QVERIFY(!QFileInfo::exists(home.path(QString::fromLatin1(dir) + u"/log.htm"_qs)));
}

// A name selects every board of that name, in list order; the result log goes to stdout as it
// is, CR LF included, and the dated entry to bindlog.txt. The list files are left alone.
void TestCliBind::bindsNamedBoards()
{
    Home home;
    const QByteArray bbsBefore = ReadBytes(home.path(u"bbs.lst"_qs));
    const QByteArray typeBefore = ReadBytes(home.path(u"type.lst"_qs));
    const Run run = home.bind({u"甲"_qs});
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.isEmpty());
    const QString expected = u"甲 :\r\n　★出力ファイルを新規に作成しました。\r\n　　出力ファイルを更新しました。\r\n"
                             u"　　　　入力ディレクトリ："_qs
        + home.path(u"a"_qs) + u"\r\n　　　　出力ファイル名　："_qs + home.path(u"a/log.htm"_qs)
        + u"\r\n\r\n甲 :\r\n　★出力ファイルを新規に作成しました。\r\n　　出力ファイルを更新しました。\r\n"
          u"　　　　入力ディレクトリ："_qs
        + home.path(u"c"_qs) + u"\r\n　　　　出力ファイル名　："_qs + home.path(u"c/log.htm"_qs) + u"\r\n\r\n"_qs;
    QCOMPARE(run.out, expected);
    QVERIFY(QFileInfo::exists(home.path(u"a/log.htm"_qs)));
    QVERIFY(!QFileInfo::exists(home.path(u"b/log.htm"_qs)));

    const QString log = ReadCp932(home.path(u"bindlog.txt"_qs));
    QVERIFY(log.startsWith(u"------------------------------\r\n"_qs));
    QVERIFY(log.endsWith(u"\r\n\r\n"_qs + expected + u"\r\n"_qs));
    QCOMPARE(ReadBytes(home.path(u"bbs.lst"_qs)), bbsBefore);
    QCOMPARE(ReadBytes(home.path(u"type.lst"_qs)), typeBefore);
    QVERIFY(!QFileInfo::exists(home.path(u"varnoke.ini"_qs)));
}

void TestCliBind::bindsAll()
{
    Home home;
    const Run run = home.bind({u"--all"_qs});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out.count(u"　　出力ファイルを更新しました。"_qs), 3);
    QVERIFY(run.out.indexOf(u"乙 :"_qs) < run.out.lastIndexOf(u"甲 :"_qs));
}

void TestCliBind::failingBoardGivesStatusOne()
{
    Home home;
    QFile::remove(home.path(u"b/p.htm"_qs));
    const Run run = home.bind({u"--all"_qs});
    QCOMPARE(run.status, 1);
    // The output file just created is the only listed file, and it is no input.
    QVERIFY(run.out.contains(u"乙 :\r\n　★出力ファイルを新規に作成しました。\r\n"
                             u"　★入力元ディレクトリ内に、指定されたタイトルの\r\n"_qs));
    QCOMPARE(run.out.count(u"　　出力ファイルを更新しました。"_qs), 2);
}

void TestCliBind::lockedGivesStatusOne()
{
    Home home;
    QLockFile other(home.path(QString::fromLatin1(BindLockFileName)));
    QVERIFY(other.tryLock());
    const Run run = home.bind({u"--all"_qs});
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.contains(QString::fromUtf8(BindLockedMessage)));
    QVERIFY(!QFileInfo::exists(home.path(u"a/log.htm"_qs)));
}

QTEST_GUILESS_MAIN(TestCliBind)
#include "tst_clibind.moc"
