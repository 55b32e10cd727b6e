// The serial-file journal: what a real bind writes into it and when, a journal that cannot be
// written, one that cannot be read, and one that names files that are no serial files of a board.

#include "../support/bindhome.h"

#include <bind/bindboard.h>
#include <bind/bindjournal.h>

#include <model/savefile.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

const QString Aaa = u"AAA! BBS タイプ A"_s;
const QString NotUpdated = u"　★出力ファイルは更新されませんでした。"_s;

QByteArray Sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A program directory with one board whose serial files hold two articles each, beside an
// output file that keeps at least one.
struct Home : BindHome
{
    Home()
    {
        BbsRecord &b = addBoard(Aaa);
        b.MakeSerial = u"1"_s;
        b.SerialArticleSize = 2;
        b.OutputArticleSize = 1;
    }
    QString page(int newest, int count) const { return BindHome::page(Aaa, newest, count); }
    QString journal() const { return path(QString::fromLatin1(BindJournalFileName)); }
    QStringList serialFiles() const
    {
        return QDir(path(u"out"_s)).entryList({ u"log_*"_s }, QDir::AllEntries, QDir::Name);
    }
    // What a bind that died right after writing its serial file leaves: the serial file
    // log_001.htm and the journal naming it, the output file and one page unchanged.
    QByteArray interruptedBind()
    {
        const QString serial = path(u"out/log_001.htm"_s);
        WriteCp932(board().OutputFileName, page(3, 2));
        WriteCp932(path(u"in/p.htm"_s), page(5, 2));
        const QByteArray serialBytes = Cp932::Encode(page(2, 1));
        const QFileInfo page(path(u"in/p.htm"_s));
        const QByteArray journal = QJsonDocument(
            QJsonObject { { u"output"_s, board().OutputFileName },
                { u"outputBefore"_s, QString::fromLatin1(Sha256(ReadBytes(board().OutputFileName))) },
                { u"outputAfter"_s, QString::fromLatin1(Sha256(Cp932::Encode(this->page(5, 3)))) },
                { u"pages"_s,
                    QJsonArray { QJsonObject { { u"path"_s, page.filePath() }, { u"size"_s, page.size() },
                        { u"modified"_s, page.lastModified().toMSecsSinceEpoch() } } } },
                { u"serials"_s,
                    QJsonArray { QJsonObject { { u"path"_s, serial },
                        { u"sha256"_s, QString::fromLatin1(Sha256(serialBytes)) } } } } })
                                       .toJson();
        if (!WriteBytes(this->journal(), journal) || !WriteBytes(serial, serialBytes))
            qFatal("cannot set up the interrupted bind");
        board().BbsType = u"no such type"_s; // the board itself then fails at once
        return journal;
    }
};

// Keeps what the journal holds each time the bar moves.
class JournalWatch final : public BindProgress
{
public:
    explicit JournalWatch(const QString &journal)
        : m_journal(journal)
    {
    }
    void setRange(int, int) override { }
    void setValue(int) override
    {
        if (QFileInfo::exists(m_journal))
            seen << ReadBytes(m_journal);
    }
    QList<QByteArray> seen;

private:
    QString m_journal;
};

#ifdef Q_OS_UNIX
// The size limit of files this process writes, for as long as it lives: a disk that is full
// once the lock file and the output file are there. SIGXFSZ is ignored, so a write beyond it
// fails as on a full disk instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};
#endif

} // namespace

class TestBindJournal : public QObject
{
    Q_OBJECT

private slots:
    void realBindWritesTheJournalOnce();
    void unwritableJournalFailsTheBoard_data();
    void unwritableJournalFailsTheBoard();
    void journalThatCannotGoIsNamed();
    void unreadableJournalIsSetAside_data();
    void unreadableJournalIsSetAside();
    void setAsideNeverReplacesAnEarlierOne();
    void onlyTheBoardsSerialFilesAreRemoved_data();
    void onlyTheBoardsSerialFilesAreRemoved();
};

// The journal of a real bind, as it stands while the bind writes its files: written once before
// the first serial file, naming every serial file with the digest of its bytes, the pages the
// bind read, the output file as it was and as it became. Gone once the bind is done.
void TestBindJournal::realBindWritesTheJournalOnce()
{
    Home home;
    WriteCp932(home.board().OutputFileName, home.page(3, 1));
    const QByteArray outputBefore = ReadBytes(home.board().OutputFileName);
    const QString page = home.path(u"in/p.htm"_s);
    WriteCp932(page, home.page(8, 5)); // with the output file's: six articles, two serial files
    const QFileInfo pageInfo(page);

    JournalWatch watch(home.journal());
    const BindCommandResult result = home.command(&watch);
    QCOMPARE(result.failedBoards, 0);
    QCOMPARE(home.serialFiles(), (QStringList { u"log_001.htm"_s, u"log_002.htm"_s }));
    QVERIFY(!QFileInfo::exists(home.journal()));

    QVERIFY(!watch.seen.isEmpty());
    for (const QByteArray &seen : std::as_const(watch.seen))
        QCOMPARE(seen, watch.seen.first());
    const QJsonObject journal = QJsonDocument::fromJson(watch.seen.first()).object();
    QCOMPARE(journal.value(u"output"_s).toString(), home.board().OutputFileName);
    QCOMPARE(journal.value(u"outputBefore"_s).toString().toLatin1(), Sha256(outputBefore));
    QCOMPARE(journal.value(u"outputAfter"_s).toString().toLatin1(),
        Sha256(ReadBytes(home.board().OutputFileName)));
    const QJsonArray pages = journal.value(u"pages"_s).toArray();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0][u"path"_s].toString(), page);
    QCOMPARE(pages[0][u"size"_s].toInteger(), pageInfo.size());
    QCOMPARE(pages[0][u"modified"_s].toInteger(), pageInfo.lastModified().toMSecsSinceEpoch());
    const QJsonArray serials = journal.value(u"serials"_s).toArray();
    QCOMPARE(serials.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const QString serial = home.path(u"out/log_00%1.htm"_s.arg(i + 1));
        QCOMPARE(serials[i][u"path"_s].toString(), serial);
        QCOMPARE(serials[i][u"sha256"_s].toString().toLatin1(), Sha256(ReadBytes(serial)));
    }
}

void TestBindJournal::unwritableJournalFailsTheBoard_data()
{
    QTest::addColumn<QString>("inTheWay");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a directory") << u"directory"_s << u"通常のファイルではありません：ディレクトリ"_s;
    // Windows has no FIFO in the file system, no symbolic links that QFile::link makes (it makes
    // shortcuts) and no file size limit of a process.
#ifdef Q_OS_UNIX
    QTest::newRow("a FIFO") << u"fifo"_s << u"通常のファイルではありません：名前付きパイプ（FIFO）"_s;
    QTest::newRow("a link the system cannot follow")
        << u"uncommittable"_s << u"通常のファイルではありません：たどれないシンボリックリンク"_s;
#endif
    QTest::newRow("an earlier journal still there")
        << u"earlier journal"_s << u"以前の結合のジャーナルファイルが残っています"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("a full disk") << u"full disk"_s << QString(); // the system's words
#endif
}

// No serial file is written without the journal on disk: when it cannot be written, the board
// fails before its first file, its lines name the journal and say why, and nothing else is
// touched. No warning of the toolkit reaches the terminal.
void TestBindJournal::unwritableJournalFailsTheBoard()
{
    QFETCH(QString, inTheWay);
    QFETCH(QString, reason);
    QTest::failOnWarning(QRegularExpression(u"."_s));
    Home home;
    home.stores.settings.AutoDelete = 1;
    WriteCp932(home.board().OutputFileName, home.page(3, 2));
    const QByteArray outputBefore = ReadBytes(home.board().OutputFileName);
    WriteCp932(home.path(u"in/p.htm"_s), home.page(8, 5));

    QString journal = home.journal();
    const QByteArray earlier = "{\"earlier\": true}";
    if (inTheWay == u"directory")
        QVERIFY(QDir().mkdir(journal));
#ifdef Q_OS_UNIX
    else if (inTheWay == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0644), 0);
#endif
    else if (inTheWay == u"uncommittable")
        journal = UncommittablePath(home.tmp.path(), QString::fromLatin1(BindJournalFileName));
    else if (inTheWay == u"earlier journal")
        QVERIFY(WriteBytes(journal, earlier));

    QString log;
    if (inTheWay == u"earlier journal" || inTheWay == u"full disk") {
        // The board alone: a bind command would take an earlier journal up first, and the lock
        // file and the bind log would not fit on the disk either.
        BindContext ctx;
        ctx.journalPath = journal;
#ifdef Q_OS_UNIX
        FileSizeLimit limit(inTheWay == u"full disk" ? 256 : RLIM_INFINITY);
        QVERIFY(limit.isSet());
#endif
        QVERIFY(!BindBoard(ctx, home.stores, 1, 1));
        log = ctx.ResultLog;
    } else {
        const BindCommandResult result = home.command();
        QCOMPARE(result.failedBoards, 1);
        QVERIFY(!QFileInfo::exists(home.path(QString::fromLatin1(BindLockFileName))));
        log = result.body;
    }
    const QString lines = u"　★ジャーナルファイルを書き込めないため、連番ファイルを作成できませんでした。\r\n"
                          u"　　　　"_s
        + journal + u" を書き込めませんでした（"_s + reason;
    QVERIFY2(
        log.contains(lines) && log.endsWith(u"）。\r\n"_s + NotUpdated + u"\r\n\r\n"_s), qPrintable(log));
    QVERIFY(home.serialFiles().isEmpty());
    QVERIFY(ReadBytes(home.board().OutputFileName) == outputBefore);
    QVERIFY(QFileInfo::exists(home.path(u"in/p.htm"_s)));
    if (inTheWay == u"earlier journal")
        QCOMPARE(ReadBytes(journal), earlier);
    if (inTheWay == u"directory")
        QVERIFY(QFileInfo(journal).isDir());
    if (inTheWay == u"fifo")
        QVERIFY(QFileInfo(journal).exists());
}

// A journal left once the board's files are written would stop the next board's serial files
// with no word of why: the board's block names it. Here it became a folder while the serial
// files were written, which no one, root included, can remove as a file.
void TestBindJournal::journalThatCannotGoIsNamed()
{
    Home home;
    WriteCp932(home.path(u"in/p.htm"_s), home.page(8, 5));
    class ReplaceJournal final : public BindProgress
    {
    public:
        explicit ReplaceJournal(const QString &journal)
            : m_journal(journal)
        {
        }
        void setRange(int, int) override { }
        void setValue(int) override
        {
            if (!QFileInfo(m_journal).isFile())
                return;
            if (!QFile::remove(m_journal) || !QDir().mkdir(m_journal))
                qFatal("cannot replace the journal");
        }

    private:
        QString m_journal;
    } progress(home.journal());

    const BindCommandResult result = home.command(&progress);
    QCOMPARE(result.failedBoards, 0);
    QCOMPARE(home.serialFiles(), (QStringList { u"log_001.htm"_s, u"log_002.htm"_s }));
    QVERIFY2(
        result.body.endsWith(u"　　　　出力ファイル名　："_s + home.board().OutputFileName
            + u"\r\n　★結合を終えたジャーナルファイルを削除できませんでした。\r\n　　　　"_s + home.journal()
            + u" を削除できませんでした（通常のファイルではありません：ディレクトリ）。\r\n\r\n"_s),
        qPrintable(result.body));
    QVERIFY(QFileInfo(home.journal()).isDir());
}

void TestBindJournal::unreadableJournalIsSetAside_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    const QString broken = u"内容が壊れています"_s;
    QTest::newRow("cut in half") << u"half"_s << broken;
    QTest::newRow("cut by 3 bytes") << u"cut 3"_s << broken;
    QTest::newRow("empty") << u"empty"_s << broken;
    QTest::newRow("garbage") << u"garbage"_s << broken;
    QTest::newRow("a list, not an object") << u"list"_s << broken;
    QTest::newRow("a serial file without its digest") << u"no digest"_s << broken;
    QTest::newRow("larger than any journal") << u"huge"_s << u"ファイルが大きすぎます"_s;
#ifdef Q_OS_UNIX // Windows permissions cannot take reading away from the file's owner
    QTest::newRow("unreadable") << u"unreadable"_s << u"ファイルを読み込めません"_s;
#endif
}

// A journal that cannot be read, or not taken at its word, is kept under another name and nothing
// is removed on its word: the serial files of the interrupted bind stay, and the result log says
// that they may hold copies of articles still in the output file. One larger than any journal
// is not read at all.
void TestBindJournal::unreadableJournalIsSetAside()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QTest::failOnWarning(QRegularExpression(u"."_s));
    Home home;
    QByteArray bytes = home.interruptedBind();
    if (damage == u"half")
        bytes.truncate(bytes.size() / 2);
    else if (damage == u"cut 3")
        bytes.chop(3);
    else if (damage == u"empty")
        bytes.clear();
    else if (damage == u"garbage")
        bytes = QByteArray("\x93\xfa\x96{\0\x01garbage", 12);
    else if (damage == u"list")
        bytes = "[" + bytes + "]";
    else if (damage == u"no digest")
        bytes.replace("\"sha256\"", "\"sha257\"");
    if (damage != u"huge" && damage != u"unreadable")
        QVERIFY(WriteBytes(home.journal(), bytes));
    const qint64 hugeSize = MaxJournalBytes + 1;
    if (damage == u"huge") {
        QFile file(home.journal());
        QVERIFY(file.resize(hugeSize)); // sparse: nothing of it needs reading to see its size
    }
    if (damage == u"unreadable") {
        // Where permissions do not hold (root), a link to a write-only attribute of the kernel.
        QVERIFY(QFile::setPermissions(home.journal(), QFileDevice::Permissions()));
        if (QFile probe(home.journal()); probe.open(QIODevice::ReadOnly)) {
            QVERIFY(QFile::remove(home.journal()));
            QVERIFY(QFile::link(u"/sys/bus/pci/rescan"_s, home.journal()));
        }
        if (QFile probe(home.journal());
            probe.open(QIODevice::ReadOnly) || !QFileInfo(home.journal()).isFile())
            QSKIP("no unreadable file can be made here");
    }

    const BindCommandResult result = home.command();
    const QString aside = home.journal() + u".damaged"_s;
    QVERIFY2(result.body.startsWith(
                 u"　★中断された結合のジャーナルファイルを読み取れないため、名前を変えて残しました（"_s
                 + reason + u"）。\r\n　　　　ジャーナル名　　："_s + aside
                 + u"\r\n　★中断された結合が作成した連番ファイルがあれば、出力ファイルにも残っている記事を"
                   u"含んでいる可能性があります。\r\n\r\n板 :\r\n"_s),
        qPrintable(result.body));
    QCOMPARE(home.serialFiles(), QStringList { u"log_001.htm"_s });
    QVERIFY(!QFileInfo::exists(home.journal()));
    if (damage == u"huge")
        QCOMPARE(QFileInfo(aside).size(), hugeSize);
    else if (damage != u"unreadable")
        QCOMPARE(ReadBytes(aside), bytes);
    QVERIFY(!QFileInfo::exists(home.path(QString::fromLatin1(BindLockFileName))));
}

// A journal set aside earlier is evidence too: the next one takes a name of its own.
void TestBindJournal::setAsideNeverReplacesAnEarlierOne()
{
    Home home;
    home.interruptedBind();
    QVERIFY(WriteBytes(home.journal(), "first"));
    home.command();
    QVERIFY(WriteBytes(home.journal(), "second"));
    const BindCommandResult result = home.command();
    QVERIFY2(result.body.contains(u"　　　　ジャーナル名　　："_s + home.journal() + u".damaged2\r\n"_s),
        qPrintable(result.body));
    QCOMPARE(ReadBytes(home.journal() + u".damaged"_s), QByteArray("first"));
    QCOMPARE(ReadBytes(home.journal() + u".damaged2"_s), QByteArray("second"));
}

void TestBindJournal::onlyTheBoardsSerialFilesAreRemoved_data()
{
    QTest::addColumn<QString>("named"); // what the journal names as a serial file
    QTest::addColumn<QString>("output"); // the output file the journal names
    QTest::newRow("outside the output file's folder") << u"in/log_001.htm"_s << u"out/log.htm"_s;
    QTest::newRow("beside the output file, another name") << u"out/notes.htm"_s << u"out/log.htm"_s;
    QTest::newRow("a number the board's rule does not write") << u"out/log_1.htm"_s << u"out/log.htm"_s;
    QTest::newRow("the output file itself") << u"out/log.htm"_s << u"out/log.htm"_s;
    QTest::newRow("an output file no board has") << u"out/other_001.htm"_s << u"out/other.htm"_s;
}

// A journal can be written by hand: whatever it names, only a file beside a registered board's
// output file, under a name of that board's serial-file rule, may be removed. The others stay
// and are named.
void TestBindJournal::onlyTheBoardsSerialFilesAreRemoved()
{
    QFETCH(QString, named);
    QFETCH(QString, output);
    Home home;
    WriteCp932(home.board().OutputFileName, home.page(3, 2));
    const QString victim = home.path(named);
    const QString outputFile = home.path(output);
    if (!QFileInfo::exists(victim))
        WriteCp932(victim, home.page(2, 1));
    if (!QFileInfo::exists(outputFile))
        WriteCp932(outputFile, home.page(9, 1));
    const QByteArray victimBytes = ReadBytes(victim);
    const QByteArray journal = QJsonDocument(
        QJsonObject { { u"output"_s, outputFile },
            { u"outputBefore"_s, QString::fromLatin1(Sha256(ReadBytes(outputFile))) },
            { u"outputAfter"_s, QString::fromLatin1(Sha256("something else")) }, { u"pages"_s, QJsonArray() },
            { u"serials"_s,
                QJsonArray { QJsonObject {
                    { u"path"_s, victim }, { u"sha256"_s, QString::fromLatin1(Sha256(victimBytes)) } } } } })
                                   .toJson();
    QVERIFY(WriteBytes(home.journal(), journal));
    home.board().BbsType = u"no such type"_s;

    const BindCommandResult result = home.command();
    QCOMPARE(ReadBytes(victim), victimBytes);
    QVERIFY(!QFileInfo::exists(home.journal()));
    QVERIFY2(
        result.body.startsWith(u"　★ジャーナルファイルに書かれた次のファイルは、登録された BBS の連番ファイル"
                               u"ではないため、削除しませんでした。\r\n　　　　ファイル名　　　："_s
            + victim + u"\r\n\r\n板 :\r\n"_s),
        qPrintable(result.body));
}

QTEST_GUILESS_MAIN(TestBindJournal)
#include "tst_bindjournal.moc"
