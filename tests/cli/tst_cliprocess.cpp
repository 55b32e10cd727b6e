// varnoke-cli run as a child process, for what only a process shows: signals, resource limits,
// a bind that hangs, and a bind killed with SIGKILL part-way.

#include "../support/bindfixtures.h"

#include <bind/bindboard.h>
#include <bind/bindlock.h>

#include <model/filesizesignal.h>
#include <model/listfiles.h>
#include <model/savefile.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <limits>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

const QString Aaa = u"AAA! BBS タイプ A"_s;
constexpr int HangLimitMs = 5000; // a command that has not ended by then is taken to hang
constexpr int ChildBoundMs = 60000; // the longest a child is waited for before the test fails

struct ChildRun
{
    bool finished = false; // false: it hung and was killed
    bool crashed = false; // ended by a signal
    int status = -1;
    QString out;
    QString err;
    QString all() const { return out + err; }
};

// Runs varnoke-cli with args, through /bin/sh when a shell prefix (such as a ulimit) is given.
ChildRun RunCli(const QStringList &args, const QString &shellPrefix = QString(), int limitMs = 60000)
{
    QProcess child;
    if (shellPrefix.isEmpty()) {
        child.start(QString::fromUtf8(VARNOKE_CLI), args);
    } else {
        // The arguments travel as positional parameters, so no quoting is needed.
        child.start(u"/bin/sh"_s,
            QStringList { u"-c"_s, shellPrefix + u"; exec \"$0\" \"$@\""_s, QString::fromUtf8(VARNOKE_CLI) }
                + args);
    }
    ChildRun run;
    if (!child.waitForStarted())
        return run;
    run.finished = child.waitForFinished(limitMs);
    if (!run.finished) {
        child.kill();
        child.waitForFinished();
    }
    run.crashed = child.exitStatus() == QProcess::CrashExit;
    run.status = child.exitCode();
    run.out = QString::fromUtf8(child.readAllStandardOutput());
    run.err = QString::fromUtf8(child.readAllStandardError());
    return run;
}

QString Describe(const ChildRun &run)
{
    return u"finished %1, crashed %2, status %3\nstdout:\n%4\nstderr:\n%5"_s.arg(run.finished)
        .arg(run.crashed)
        .arg(run.status)
        .arg(run.out, run.err);
}

// The body of article i, unique across a home.
QString Body(int i) { return u"a%1"_s.arg(i, 4, 10, QLatin1Char('0')); }

// A program directory with one board: pages in "in", its output file "out/log.htm".
struct CliHome
{
    QTemporaryDir tmp;
    BbsList boards;
    BbsTypeList types = BuiltInTypes();

    CliHome()
    {
        QDir(tmp.path()).mkdir(u"in"_s);
        QDir(tmp.path()).mkdir(u"out"_s);
        boards.append(Board(u"板"_s, u"T"_s, Aaa, path(u"in"_s), path(u"out/log.htm"_s)));
    }
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }
    BbsRecord &board() { return boards.at(1); }
    const BbsTypeRecord &type() const { return types.at(*FindBbsType(types, Aaa)); }
    // Articles first..last (older ones have smaller numbers), newest first, as a page.
    QString page(int first, int last) const
    {
        QStringList articles;
        for (int i = last; i >= first; --i)
            articles << Article(Aaa, 1 + i / 60, i % 60, Body(i));
        return Page(type(), u"T"_s, articles);
    }
    // Articles 0..count-1 on pages of perPage articles each; the oldest `inOutput` of them
    // already stand in the output file.
    void fill(int count, int perPage, int inOutput = 0)
    {
        if (inOutput > 0)
            WriteCp932(board().OutputFileName, page(0, inOutput - 1));
        for (int first = inOutput, k = 0; first < count; first += perPage, ++k)
            WriteCp932(path(u"in/p%1.htm"_s.arg(k, 3, 10, QLatin1Char('0'))),
                page(first, std::min(first + perPage, count) - 1));
    }
    void save()
    {
        QVERIFY(WriteBbsListFile(tmp.path(), boards));
        QVERIFY(WriteDefaultTypeListFile(tmp.path()));
    }
    ChildRun bind(const QString &shellPrefix = QString(), int limitMs = 60000) const
    {
        return RunCli({ u"bind"_s, u"--home"_s, tmp.path(), u"--all"_s }, shellPrefix, limitMs);
    }
    // How often each article body stands in the output directory's files.
    QMap<QString, int> articleCounts() const
    {
        QMap<QString, int> counts;
        static const QRegularExpression body(u"<u>(a\\d{4})</u>"_s);
        const QDir out(path(u"out"_s));
        for (const QString &name : out.entryList(QDir::Files)) {
            const QString text = ReadCp932(out.filePath(name));
            for (const QRegularExpressionMatch &m : body.globalMatch(text))
                ++counts[m.captured(1)];
        }
        return counts;
    }
};

// Every article 0..count-1 stands exactly once in the output and serial files.
QString LostOrDoubled(const QMap<QString, int> &counts, int count)
{
    QStringList wrong;
    for (int i = 0; i < count; ++i) {
        const int n = counts.value(Body(i));
        if (n != 1)
            wrong << u"%1 x%2"_s.arg(Body(i)).arg(n);
    }
    if (counts.size() != count)
        wrong << u"%1 different articles, %2 expected"_s.arg(counts.size()).arg(count);
    return wrong.mid(0, 10).join(u", "_s);
}

// The board of the killed bind: that many articles, the oldest 100 already in the output file
// and the rest on pages of 50; serial files of 50 articles, 25 left in the output file.
void PrepareSerialBind(CliHome &home, int articles)
{
    home.board().MakeSerial = u"1"_s;
    home.board().SerialArticleSize = 50;
    home.board().OutputArticleSize = 25;
    home.fill(articles, 50, 100);
    home.save();
    // Used pages are deleted, so kills between the deletions are tried as well.
    QVERIFY(WriteProgramFile(home.tmp.path(), QString::fromLatin1(SettingsFileName),
        "[Settings]\r\nAutoDelete=1\r\nLogHistory=3\r\n"));
}

// When a bind is killed: afterMs into its run, or (afterMs < 0) once serialFile appears.
struct KillMoment
{
    qint64 afterMs = -1;
    QString serialFile;
};

// Fractions of a whole run, and the appearance of serial files 1, 2, 10, 20.
QList<KillMoment> KillMoments(qint64 fullRunMs)
{
    QList<KillMoment> moments;
    for (int k = 1; k <= 14; ++k)
        moments.append({ fullRunMs * k / 15, QString() });
    for (const char *name : { "log_001.htm", "log_002.htm", "log_010.htm", "log_020.htm" })
        moments.append({ -1, QString::fromLatin1(name) });
    return moments;
}

QString KilledWhen(const KillMoment &moment)
{
    if (moment.afterMs >= 0)
        return u"killed after %1 ms"_s.arg(moment.afterMs);
    return u"killed after "_s + moment.serialFile;
}

// Waits until path exists while the child runs: false when the child ended without it or
// ChildBoundMs passed. The child's state changes only in a wait: polling state() would spin on.
bool WaitForFileWhileRunning(QProcess &child, const QString &path)
{
    const QDeadlineTimer bound(ChildBoundMs);
    while (!QFileInfo::exists(path)) {
        if (child.waitForFinished(1) || child.state() != QProcess::Running || bound.hasExpired())
            return QFileInfo::exists(path); // it may have come as the child ended
    }
    return true;
}

// What a child printed, for a failure message.
QString ChildOutput(QProcess &child)
{
    return u"exit status %1\nstdout:\n%2\nstderr:\n%3"_s.arg(child.exitCode())
        .arg(QString::fromUtf8(child.readAllStandardOutput()),
            QString::fromUtf8(child.readAllStandardError()));
}

// Starts a bind of home's board and kills it with SIGKILL at the moment; what went wrong, with
// what the child printed, or "" when it was killed at that moment.
QString StartBindAndKill(CliHome &home, const KillMoment &moment)
{
    QProcess child;
    child.start(QString::fromUtf8(VARNOKE_CLI), { u"bind"_s, u"--home"_s, home.tmp.path(), u"--all"_s });
    if (!child.waitForStarted())
        return u"the bind did not start"_s;
    if (moment.afterMs >= 0) {
        QTest::qSleep(int(moment.afterMs));
    } else if (!WaitForFileWhileRunning(child, home.path(u"out/"_s + moment.serialFile))) {
        child.kill();
        child.waitForFinished(ChildBoundMs);
        return moment.serialFile + u" never appeared while the bind ran; "_s + ChildOutput(child);
    }
    child.kill();
    if (!child.waitForFinished(ChildBoundMs))
        return u"the killed bind did not end"_s;
    return QString();
}

#ifdef Q_OS_UNIX
bool IsFifo(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool MakeFifo(const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0; }

// A socket file at path; its descriptor stays open until the test ends.
bool MakeSocket(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address {};
    if (size_t(native.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
}
#endif

} // namespace

class TestCliProcess : public QObject
{
    Q_OBJECT

private slots:
    void fileSizeLimitIsAWriteError();
    void specialFilesAreRefused_data();
    void specialFilesAreRefused();
    void lockThatCannotBeMadeIsNamed();
    void lockThatCannotBeMadeIsNotWaitedFor();
    void killedBindLosesAndDoublesNothing();
    void stopSignal_data();
    void stopSignal();
};

// Under a file-size limit below the output file's size, writing it fails like any other
// write: the board's failure lines, a stored bind log, no lock left behind.
void TestCliProcess::fileSizeLimitIsAWriteError()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows has no file size limit of a process (ulimit -f)");
#endif
    CliHome home;
    home.fill(600, 600);
    home.save();
    const qint64 pages = QFileInfo(home.path(u"in/p000.htm"_s)).size();
    QVERIFY(pages > 40 * 1024);
    // The limit counts blocks of 512 bytes in sh: 32 KB lets the bind log through.
    const ChildRun run = home.bind(u"ulimit -f 64"_s);
    QVERIFY2(run.finished && !run.crashed, qPrintable(Describe(run)));
    QCOMPARE(run.status, 1);
    QVERIFY2(
        run.out.contains(u"　★ファイルの書き出し中に予期せぬエラーが発生しました。"_s), qPrintable(run.out));
    QVERIFY(!QFileInfo::exists(home.path(QString::fromLatin1(BindLockFileName))));
    QVERIFY(ReadCp932(home.path(u"bindlog.txt"_s)).contains(u"板 :"_s));
    // The system's reason in the result log and the stored entry, in the log's own language.
    const QString reason = u"を書き込めませんでした（ファイルが大きすぎます）。"_s;
    QVERIFY2(run.out.contains(reason), qPrintable(run.out + run.err));
    QVERIFY(ReadCp932(home.path(u"bindlog.txt"_s)).contains(reason));
    // Created empty, then removed when its write failed: no empty output file stays.
    QVERIFY(!QFileInfo::exists(home.board().OutputFileName));
    QVERIFY(QFileInfo::exists(home.path(u"in/p000.htm"_s)));
}

void TestCliProcess::specialFilesAreRefused_data()
{
    QTest::addColumn<QString>("file"); // the path, in the home, that gets the special file
    QTest::addColumn<QString>("kind"); // fifo, socket or directory
    QTest::addColumn<QString>("command"); // list or bind

    QTest::newRow("output file is a directory") << u"out/log.htm"_s << u"directory"_s << u"bind"_s;
    QTest::newRow("bbs.lst is a directory") << u"bbs.lst"_s << u"directory"_s << u"list"_s;
    QTest::newRow("the lock file is a directory")
        << QString::fromLatin1(BindLockFileName) << u"directory"_s << u"bind"_s;
#ifdef Q_OS_UNIX // Windows has no FIFOs or sockets in the file system
    QTest::newRow("output file is a FIFO") << u"out/log.htm"_s << u"fifo"_s << u"bind"_s;
    QTest::newRow("output file is a socket") << u"out/log.htm"_s << u"socket"_s << u"bind"_s;
    QTest::newRow("bbs.lst is a FIFO, list") << u"bbs.lst"_s << u"fifo"_s << u"list"_s;
    QTest::newRow("bbs.lst is a FIFO, bind") << u"bbs.lst"_s << u"fifo"_s << u"bind"_s;
    QTest::newRow("type.lst is a FIFO") << u"type.lst"_s << u"fifo"_s << u"list"_s;
    QTest::newRow("varnoke.ini is a FIFO") << u"varnoke.ini"_s << u"fifo"_s << u"list"_s;
    QTest::newRow("bindlog.txt is a FIFO") << u"bindlog.txt"_s << u"fifo"_s << u"bind"_s;
    QTest::newRow("the lock file is a FIFO")
        << QString::fromLatin1(BindLockFileName) << u"fifo"_s << u"bind"_s;
#endif
}

// Nothing that is not a regular file is opened for reading or replaced: the command ends at
// once, names the file and leaves it as it was.
void TestCliProcess::specialFilesAreRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, command);
    CliHome home;
    home.fill(3, 3);
    home.save();
    const QString path = home.path(file);
    QFile::remove(path);
#ifdef Q_OS_UNIX
    if (kind == u"fifo")
        QVERIFY(MakeFifo(path));
    else if (kind == u"socket")
        QVERIFY(MakeSocket(path));
    else
#endif
        QVERIFY(QDir().mkdir(path));

    QStringList args { command, u"--home"_s, home.tmp.path() };
    if (command == u"bind")
        args << u"--all"_s;
    const ChildRun run = RunCli(args, QString(), HangLimitMs);
    QVERIFY2(run.finished, "the command hung");
    QVERIFY2(!run.crashed, qPrintable(Describe(run)));
    QCOMPARE(run.status, 1);
    QVERIFY2(run.all().contains(path), qPrintable(Describe(run)));
#ifdef Q_OS_UNIX
    if (kind == u"fifo")
        QVERIFY(IsFifo(path));
#endif
    if (kind == u"directory")
        QVERIFY(QFileInfo(path).isDir());
    QVERIFY(QFileInfo::exists(home.path(u"in/p000.htm"_s)));
}

// A lock file that cannot be made is not another bind: the message says what happened, at once.
void TestCliProcess::lockThatCannotBeMadeIsNamed()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows has no file size limit of a process (ulimit -f)");
#endif
    CliHome home;
    home.fill(3, 3);
    home.save();
    // With no byte allowed, the lock file is created but its contents cannot be written.
    const ChildRun run = home.bind(u"ulimit -f 0"_s);
    QVERIFY2(run.finished && !run.crashed, qPrintable(Describe(run)));
    QCOMPARE(run.status, 1);
    QVERIFY2(!run.err.contains(QString::fromUtf8(BindLockedMessage)), qPrintable(run.err));
    QVERIFY2(run.err.contains(QString::fromLatin1(BindLockFileName)), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(home.path(u"out/log.htm"_s)));
}

// Nor is it waited for as another bind would be: asked to wait longer than any test runs, the
// lock still answers that it cannot be made.
void TestCliProcess::lockThatCannotBeMadeIsNotWaitedFor()
{
#ifndef Q_OS_UNIX
    QSKIP("a file size limit of 0 bytes is set with setrlimit");
#else
    QTemporaryDir dir;
    rlimit before {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit noBytes = before;
    noBytes.rlim_cur = 0;
    IgnoreFileSizeSignal();
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &noBytes), 0);
    auto status = std::make_shared<std::atomic<int>>(-1);
    QThread *taker = QThread::create([status, path = dir.path()] {
        const BindLock lock = TakeBindLock(path, std::numeric_limits<int>::max());
        status->store(int(lock.status));
    });
    taker->start();
    const bool answered = taker->wait(QDeadlineTimer(ChildBoundMs));
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &before), 0);
    // A thread still waiting is left to the end of the process: destroying it would abort.
    QVERIFY2(answered, "the lock waited for a lock file it cannot make");
    delete taker;
    QCOMPARE(BindLockStatus(status->load()), BindLockStatus::CannotCreate);
#endif
}

// A bind of 1,000 new articles beside 100 old ones rolls 20 serial files of 50 articles. It is
// killed at moments spread over its run and right after serial files appear; after a second
// bind every article stands once in the output and serial files. On Windows the writer's copy
// of a file has a name before its rename (on Linux Qt keeps it unnamed), so a kill leaves it
// beside the file, and every file of the folder is counted.
void TestCliProcess::killedBindLosesAndDoublesNothing()
{
    constexpr int articles = 1100;
    qint64 fullRunMs = 0;
    {
        CliHome home;
        PrepareSerialBind(home, articles);
        QElapsedTimer timer;
        timer.start();
        const ChildRun run = home.bind();
        fullRunMs = timer.elapsed();
        QVERIFY2(run.finished && run.status == 0, qPrintable(Describe(run)));
        const QString wrong = LostOrDoubled(home.articleCounts(), articles);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    const QList<KillMoment> moments = KillMoments(fullRunMs);
    for (const KillMoment &moment : moments) {
        CliHome home;
        PrepareSerialBind(home, articles);
        const QString killed = StartBindAndKill(home, moment);
        QVERIFY2(killed.isEmpty(), qPrintable(KilledWhen(moment) + u": "_s + killed));

        const ChildRun second = home.bind();
        const QString where = KilledWhen(moment);
        QVERIFY2(second.finished && !second.crashed, qPrintable(where + u'\n' + Describe(second)));
        const QString wrong = LostOrDoubled(home.articleCounts(), articles);
        QVERIFY2(wrong.isEmpty(), qPrintable(where + u": "_s + wrong + u"\n"_s + Describe(second)));
    }
}

void TestCliProcess::stopSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

// A signal while the bind runs stops it at the next safe point: the command ends with status 1
// and says so, every board the log marks as stopped keeps its files, the log is stored and the
// lock is gone.
void TestCliProcess::stopSignal()
{
    QFETCH(int, signal);
#ifndef Q_OS_UNIX
    Q_UNUSED(signal);
    QSKIP("no signal can be sent to a child process on Windows (the console's Ctrl+C reaches "
          "only the processes of that console)");
#else
    const QString stoppedLine = u"　★中止しました。出力ファイルは更新されていません。"_s;
    CliHome home;
    home.fill(8000, 2, 2); // 3,999 pages: the signal lands long before the writer starts
    QDir(home.tmp.path()).mkpath(u"in2"_s);
    home.boards.append(Board(u"板2"_s, u"T"_s, Aaa, home.path(u"in2"_s), home.path(u"out/log2.htm"_s)));
    WriteCp932(home.path(u"in2/p.htm"_s), home.page(0, 1));
    home.save();
    const QByteArray outputBefore = ReadBytes(home.board().OutputFileName);

    QProcess child;
    child.start(QString::fromUtf8(VARNOKE_CLI), { u"bind"_s, u"--home"_s, home.tmp.path(), u"--all"_s });
    QVERIFY(child.waitForStarted());
    // The lock is taken once the handlers are in place.
    const QString lock = home.path(QString::fromLatin1(BindLockFileName));
    QVERIFY2(WaitForFileWhileRunning(child, lock), qPrintable(ChildOutput(child)));
    QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
    QVERIFY2(child.waitForFinished(ChildBoundMs), "the stopped bind did not end");
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    const QString all = out + u"\n"_s + err;
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    QVERIFY2(err.contains(u"stopping at the next safe point"_s), qPrintable(all));
    QVERIFY2(err.contains(u"cancelled"_s), qPrintable(all));
    // The first board is stopped, unless the signal came so late that it was being written.
    if (out.contains(u"板 :\r\n"_s + stoppedLine)) {
        QCOMPARE(ReadBytes(home.board().OutputFileName), outputBefore);
        QCOMPARE(QDir(home.path(u"in"_s)).entryList(QDir::Files).size(), 3999);
        QVERIFY(!QFileInfo::exists(home.path(u"out/log2.htm"_s)));
    } else {
        QVERIFY2(out.contains(u"　　出力ファイルを更新しました。"_s), qPrintable(all));
    }
    QVERIFY2(out.contains(u"板2 :\r\n"_s), qPrintable(all));
    QVERIFY2(out.endsWith(stoppedLine + u"\r\n\r\n"_s), qPrintable(all));
    QCOMPARE(QFileInfo(home.path(u"out/log2.htm"_s)).size(), 0); // never there, or created empty
    QCOMPARE(QDir(home.path(u"in2"_s)).entryList(QDir::Files).size(), 1);
    QVERIFY(!QFileInfo::exists(lock));
    QVERIFY(ReadCp932(home.path(u"bindlog.txt"_s)).contains(stoppedLine));
#endif
}

QTEST_GUILESS_MAIN(TestCliProcess)
#include "tst_cliprocess.moc"
