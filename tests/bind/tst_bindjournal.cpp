// The serial-file journal: what a real bind writes into it and when.

#include "../support/bindfixtures.h"

#include <bind/bindboard.h>
#include <bind/bindjournal.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

const QString Aaa = u"AAA! BBS タイプ A"_s;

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

} // namespace

class TestBindJournal : public QObject
{
    Q_OBJECT

private slots:
    void realBindWritesTheJournalOnce();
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

QTEST_GUILESS_MAIN(TestBindJournal)
#include "tst_bindjournal.moc"
