// The serial-file journal: what a real bind writes into it and when, and a journal that cannot be
// written.

#include "../support/bindfixtures.h"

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
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
struct Home
{
    QTemporaryDir tmp;
    Stores stores;

    Home()
    {
        stores.bbsTypeList = BuiltInTypes();
        stores.settings.LogHistory = 10;
        QDir(tmp.path()).mkdir(u"in"_s);
        QDir(tmp.path()).mkdir(u"out"_s);
        BbsRecord b = Board(u"板"_s, u"T"_s, Aaa, path(u"in"_s), path(u"out/log.htm"_s));
        b.MakeSerial = u"1"_s;
        b.SerialArticleSize = 2;
        b.OutputArticleSize = 1;
        stores.bbsList.append(b);
    }
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }
    QString journal() const { return path(QString::fromLatin1(BindJournalFileName)); }
    BbsRecord &board() { return stores.bbsList.at(1); }
    const BbsTypeRecord &type() const { return stores.bbsTypeList.at(*FindBbsType(stores.bbsTypeList, Aaa)); }
    // Articles newest..newest-count+1, the larger the newer.
    QString page(int newest, int count) const
    {
        QStringList articles;
        for (int i = newest; i > newest - count; --i)
            articles << Article(Aaa, 1 + i / 60, i % 60, u"b%1"_s.arg(i));
        return Page(type(), u"T"_s, articles);
    }
    BindCommandResult command(BindProgress *progress = nullptr)
    {
        BindContext ctx;
        ctx.progress = progress;
        return RunBindCommand(ctx, stores, tmp.path(), { 1 }, nullptr, 50);
    }
    QStringList serialFiles() const
    {
        return QDir(path(u"out"_s)).entryList({ u"log_*"_s }, QDir::AllEntries, QDir::Name);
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

} // namespace

class TestBindJournal : public QObject
{
    Q_OBJECT

private slots:
    void realBindWritesTheJournalOnce();
    void unwritableJournalFailsTheBoard_data();
    void unwritableJournalFailsTheBoard();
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
    QTest::newRow("a FIFO") << u"fifo"_s << u"通常のファイルではありません：名前付きパイプ（FIFO）"_s;
    QTest::newRow("a link the system cannot follow")
        << u"uncommittable"_s << u"通常のファイルではありません：たどれないシンボリックリンク"_s;
    QTest::newRow("an earlier journal still there")
        << u"earlier journal"_s << u"以前の結合のジャーナルファイルが残っています"_s;
    QTest::newRow("a full disk") << u"full disk"_s << QString(); // the system's words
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
    else if (inTheWay == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0644), 0);
    else if (inTheWay == u"uncommittable")
        journal = UncommittablePath(home.tmp.path(), QString::fromLatin1(BindJournalFileName));
    else if (inTheWay == u"earlier journal")
        QVERIFY(WriteBytes(journal, earlier));

    QString log;
    if (inTheWay == u"earlier journal" || inTheWay == u"full disk") {
        // The board alone: a bind command would take an earlier journal up first, and the lock
        // file and the bind log would not fit on the disk either.
        BindContext ctx;
        ctx.JournalPath = journal;
        FileSizeLimit limit(inTheWay == u"full disk" ? 256 : RLIM_INFINITY);
        QVERIFY(limit.isSet());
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

QTEST_GUILESS_MAIN(TestBindJournal)
#include "tst_bindjournal.moc"
