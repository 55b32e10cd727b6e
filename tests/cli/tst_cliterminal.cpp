// varnoke-cli bind with stderr on a terminal (a pseudo-terminal here) and on a pipe: progress
// lines for a person at the terminal, nothing for a script or a timer.

#include "../support/bindfixtures.h"

#include <model/listfiles.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

const QString Aaa = u"AAA! BBS タイプ A"_s;

struct Result
{
    int status = -1;
    QString out;
    QString err;
};

// A new pseudo-terminal's master side; -1 when the system gives none.
int OpenTerminal()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 && ::ptsname(master))
        return master;
    if (master >= 0)
        ::close(master);
    return -1;
}

// Runs `varnoke-cli bind --home home --all`, its stderr on the terminal of master, or on a pipe
// when master is -1.
Result BindAll(const QString &home, int master)
{
    Result result;
    const bool onTerminal = master >= 0;
    const QByteArray slaveName = onTerminal ? QByteArray(::ptsname(master)) : QByteArray();
    QProcess child;
    if (onTerminal) {
        child.setChildProcessModifier([slaveName] {
            const int slave = ::open(slaveName.constData(), O_RDWR | O_NOCTTY);
            if (slave >= 0)
                ::dup2(slave, STDERR_FILENO);
        });
    }
    child.start(QString::fromUtf8(VARNOKE_CLI), { u"bind"_s, u"--home"_s, home, u"--all"_s });
    if (child.waitForFinished(60000))
        result.status = child.exitCode();
    result.out = QString::fromUtf8(child.readAllStandardOutput());
    result.err = QString::fromUtf8(child.readAllStandardError());
    if (onTerminal) {
        // The child is gone: what it wrote waits in the terminal's buffer.
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        QByteArray bytes;
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, n);
        ::close(master);
        result.err = QString::fromUtf8(bytes);
    }
    return result;
}

} // namespace

class TestCliTerminal : public QObject
{
    Q_OBJECT

private slots:
    void progressOnlyOnATerminal_data();
    void progressOnlyOnATerminal();
};

void TestCliTerminal::progressOnlyOnATerminal_data()
{
    QTest::addColumn<bool>("onTerminal");
    QTest::newRow("terminal") << true;
    QTest::newRow("pipe") << false;
}

void TestCliTerminal::progressOnlyOnATerminal()
{
    QFETCH(bool, onTerminal);
    QTemporaryDir home;
    const BbsTypeList types = BuiltInTypes();
    const BbsTypeRecord &aaa = types.at(*FindBbsType(types, Aaa));
    BbsList boards;
    for (const QString &name : { u"甲"_s, u"乙"_s }) {
        QVERIFY(QDir(home.path()).mkdir(name));
        boards.append(Board(name, u"T"_s, Aaa, home.filePath(name), home.filePath(name + u"/log.htm"_s)));
        WriteCp932(home.filePath(name + u"/p.htm"_s), Page(aaa, u"T"_s, { Article(Aaa, 1, 10, name) }));
    }
    QVERIFY(WriteBbsListFile(home.path(), boards));

    const int master = onTerminal ? OpenTerminal() : -1;
    if (onTerminal && master < 0)
        QSKIP("this system gives no pseudo-terminal");
    const Result run = BindAll(home.path(), master);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out.count(u"　　出力ファイルを更新しました。"_s), 2); // the log on stdout either way
    if (onTerminal) {
        // One line per board, its last state being the finished board.
        QVERIFY2(run.err.contains(u"\r[1/2] 甲  100%\x1b[K\r\n"_s), qPrintable(run.err));
        QVERIFY2(run.err.endsWith(u"\r[2/2] 乙  100%\x1b[K\r\n"_s), qPrintable(run.err));
        QVERIFY(run.err.startsWith(u"\r[1/2] 甲  1%"_s));
    } else {
        QCOMPARE(run.err, QString());
    }
}

QTEST_GUILESS_MAIN(TestCliTerminal)
#include "tst_cliterminal.moc"
