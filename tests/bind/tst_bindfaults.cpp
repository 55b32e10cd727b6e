// Binds in hostile surroundings: links to devices, dangling serial names, undecodable page
// names, an output file in the root, an interrupted bind's journal, lock files that cannot be
// made or were left half-made.

#include "../support/bindhome.h"

#include <bind/bindboard.h>
#include <bind/bindjournal.h>
#include <bind/writer.h>

#include <model/readfile.h>
#include <model/savefile.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <new>
#include <stdexcept>

#include <cerrno>
#include <csignal>

#include <utime.h>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QScopeGuard>

#include <windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

const QString Aaa = u"AAA! BBS タイプ A"_s;
const QString NotUpdated = u"　★出力ファイルは更新されませんでした。"_s;

// One board of the type Aaa.
struct Home : BindHome
{
    Home() { addBoard(Aaa); }
    QString page(int newest, int count) const { return BindHome::page(Aaa, newest, count); }
};

#ifdef Q_OS_UNIX
// Removes a file by its bytes when it goes: QTemporaryDir cannot remove a name Qt cannot decode,
// and would leave the page and its folder behind.
struct RemovedByName
{
    explicit RemovedByName(const QByteArray &path)
        : name(path)
    {
    }
    ~RemovedByName() { ::unlink(name.constData()); }
    QByteArray name;
};

bool IsCharDevice(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}
#endif

} // namespace

class TestBindFaults : public QObject
{
    Q_OBJECT

private slots:
    void outputLinkedToDeviceIsRefused();
    void outputLinkedToFileIsWrittenThrough();
    void danglingSerialNameCountsAsTaken();
    void undecodablePageNamesAreNamed();
    void outputFileInRoot();
    void interruptedBindIsUndone_data();
    void interruptedBindIsUndone();
    void pageWithoutFooterBindsTheSameTwice();
    void onlyPageCutFailingWritesNothing();
    void unexpectedErrorSaysWhat_data();
    void unexpectedErrorSaysWhat();
    void fileThatCannotBeOpenedIsNamed_data();
    void fileThatCannotBeOpenedIsNamed();
    void lockFileInTheWay_data();
    void lockFileInTheWay();
    void writerLeftoversAreRemoved_data();
    void writerLeftoversAreRemoved();
    void halfMadeLocks_data();
    void halfMadeLocks();
    void readOnlyOutputStays();
};

// A link to a device is neither read nor replaced; the pages stay.
void TestBindFaults::outputLinkedToDeviceIsRefused()
{
#ifndef Q_OS_UNIX
    QSKIP("device nodes and symbolic links to them are Unix files");
#else
    Home home;
    home.stores.settings.AutoDelete = 1;
    const QString device = home.path(u"null"_s);
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("no device nodes can be made here");
    QVERIFY(QFile::link(device, home.board().OutputFileName));
    WriteCp932(home.path(u"in/p.htm"_s), home.page(5, 3));

    bool ok = true;
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    QCOMPARE(log,
        u"板 :\r\n　★出力ファイルを読み書きできません（通常のファイルではありません：デバイス）。\r\n"
        u"　　　　出力ファイル名　："_s
            + home.board().OutputFileName + u"\r\n"_s + NotUpdated + u"\r\n\r\n"_s);
    QVERIFY(IsCharDevice(device));
    QVERIFY(QFileInfo::exists(home.path(u"in/p.htm"_s)));

    // Nor is it replaced by the writer on its own.
    QCOMPARE(WriteFileAtomically(home.board().OutputFileName, "x").code, IoStatus::Code::CannotWrite);
    QVERIFY(IsCharDevice(device));
#endif
}

// Users link their archives: a link to a regular file is read and written through, and stays a link.
void TestBindFaults::outputLinkedToFileIsWrittenThrough()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shortcut (.lnk) on Windows, not a link the file system follows");
#endif
    Home home;
    const QString archive = home.path(u"archive.htm"_s);
    WriteCp932(archive, home.page(3, 2));
    QVERIFY(QFile::link(archive, home.board().OutputFileName));
    WriteCp932(home.path(u"in/p.htm"_s), home.page(5, 2));

    bool ok = false;
    const QString log = home.bind(&ok);
    QVERIFY2(ok, qPrintable(log));
    QVERIFY(QFileInfo(home.board().OutputFileName).isSymLink());
    const QString text = ReadCp932(archive);
    for (const char *body : { "b5", "b4", "b3", "b2" })
        QVERIFY2(text.contains(u"<u>"_s + QLatin1String(body) + u"</u>"_s), body);
}

// A dangling link at the next serial name is a name taken: nothing is created where it points,
// and the articles stay in the output file.
void TestBindFaults::danglingSerialNameCountsAsTaken()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shortcut (.lnk) on Windows, not a link the file system follows");
#endif
    Home home;
    home.board().MakeSerial = u"1"_s;
    home.board().SerialArticleSize = 2;
    home.board().OutputArticleSize = 1;
    const QString elsewhere = home.path(u"elsewhere.htm"_s);
    QVERIFY(QFile::link(elsewhere, home.path(u"out/log_001.htm"_s)));
    WriteCp932(home.path(u"in/p.htm"_s), home.page(5, 4));

    bool ok = true;
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    QVERIFY(log.contains(u"　★ファイルの書き出し中に予期せぬエラーが発生しました。"_s));
    QVERIFY(!QFileInfo::exists(elsewhere));
    const QString output = home.output();
    for (const char *body : { "b5", "b4", "b3", "b2" })
        QVERIFY2(output.contains(u"<u>"_s + QLatin1String(body) + u"</u>"_s), body);
}

// A Shift-JIS name copied from a Japanese system is not valid UTF-8, and Qt cannot open it by
// name: the bind names it (bytes escaped) instead of passing it over in silence.
void TestBindFaults::undecodablePageNamesAreNamed()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows names are UTF-16: every name decodes");
#else
    auto home = std::make_unique<Home>();
    const QString folder = home->tmp.path();
    const QByteArray name = QFile::encodeName(home->path(u"in/"_s)) + "\x93\xfa\x8b\x4c.htm";
    auto removed = std::make_unique<RemovedByName>(name);
    const QByteArray page = Cp932::Encode(home->page(5, 1));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, page.constData(), size_t(page.size())), ssize_t(page.size()));
    ::close(fd);

    bool ok = true;
    const QString log = home->bind(&ok);
    QVERIFY(!ok);
    QCOMPARE(log,
        u"板 :\r\n　★出力ファイルを新規に作成しました。\r\n"
        u"　★ファイル名を読み取れないため、読み込まなかったファイルがあります。\r\n"
        u"　　　　ファイル名　　　："_s
            + home->path(u"in/\\x93\\xfa\\x8bL.htm"_s)
            + u"\r\n　★入力元ディレクトリ内に、ファイルが存在しませんでした。\r\n"_s + NotUpdated
            + u"\r\n\r\n"_s);

    // The test leaves nothing behind.
    removed.reset();
    home.reset();
    QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
#endif
}

// The root directory exists: an output file directly in it is created like any other.
void TestBindFaults::outputFileInRoot()
{
    Home home;
#ifdef Q_OS_WIN
    // The root of the drive that holds the temporary folder, as users write it.
    const QString output = QDir::toNativeSeparators(QStorageInfo(home.tmp.path()).rootPath())
        + u"varnoke-test-"_s + QFileInfo(home.tmp.path()).fileName() + u".htm"_s;
    if (!QFileInfo(QStorageInfo(home.tmp.path()).rootPath()).isWritable())
        QSKIP("the drive's root cannot be written here");
#else
    const QString output = u"/varnoke-test-"_s + QFileInfo(home.tmp.path()).fileName() + u".htm"_s;
    if (::access("/", W_OK) != 0)
        QSKIP("the root directory cannot be written here");
#endif
    home.board().OutputFileName = output;
    WriteCp932(home.path(u"in/p.htm"_s), home.page(5, 2));
    bool ok = false;
    const QString log = home.bind(&ok);
    const bool exists = QFileInfo::exists(output);
    QFile::remove(output);
    QVERIFY2(ok, qPrintable(log));
    QVERIFY(exists);
}

void TestBindFaults::interruptedBindIsUndone_data()
{
    QTest::addColumn<QString>("after"); // what happened after the bind died
    QTest::addColumn<bool>("removed"); // the serial file goes
    QTest::newRow("output file as it was: serial file removed") << u"nothing"_s << true;
    QTest::newRow("output file written: serial file kept") << u"output written"_s << false;
    QTest::newRow("serial file changed since: kept") << u"serial changed"_s << false;
    QTest::newRow("a page gone since: kept") << u"page gone"_s << false;
    QTest::newRow("output file replaced since: kept") << u"output replaced"_s << false;
    QTest::newRow("page re-saved at the same size with a new time: kept") << u"page re-saved"_s << false;
    QTest::newRow("page removed since: kept") << u"page removed"_s << false;
}

// A journal left as a bind that died between its serial files and its output file leaves it.
// The next bind command reads it first and removes only what is a whole copy of articles that
// still stand elsewhere.
void TestBindFaults::interruptedBindIsUndone()
{
    QFETCH(QString, after);
    QFETCH(bool, removed);
    Home home;
    const QString output = home.board().OutputFileName;
    const QString serial = home.path(u"out/log_001.htm"_s);
    const QString page = home.path(u"in/p.htm"_s);
    WriteCp932(output, home.page(3, 2));
    WriteCp932(page, home.page(5, 2));
    const QByteArray serialBytes = Cp932::Encode(home.page(2, 1));
    const QByteArray newOutput = Cp932::Encode(home.page(5, 3));
    {
        const QString journalPath = home.path(QString::fromLatin1(BindJournalFileName));
        SerialJournal journal(journalPath, output, { page });
        QVERIFY(journal.record(
            { { serial, SerialJournal::digestOf(serialBytes) } }, SerialJournal::digestOf(newOutput)));
        QVERIFY(WriteBytes(serial, serialBytes));
        QVERIFY(QFileInfo::exists(journalPath)); // the bind dies here
    }
    if (after == u"output written") {
        QVERIFY(WriteFileAtomically(output, newOutput));
    } else if (after == u"serial changed") {
        QVERIFY(WriteBytes(serial, serialBytes + "<!-- edited -->"));
    } else if (after == u"page gone") {
        QVERIFY(QFile::rename(page, home.path(u"in/p.txt"_s)));
    } else if (after == u"output replaced") {
        // An older copy put back by the user: the serial file may hold its only copy of an article.
        QVERIFY(WriteFileAtomically(output, Cp932::Encode(home.page(2, 1))));
    } else if (after == u"page re-saved") {
        QString resaved = home.page(5, 2);
        resaved.replace(u"b5"_s, u"b6"_s);
        QCOMPARE(Cp932::ByteLength(resaved), QFileInfo(page).size());
        const qint64 modified = QFileInfo(page).lastModified().toSecsSinceEpoch();
        WriteCp932(page, resaved);
        utimbuf later { ::time_t(modified + 60), ::time_t(modified + 60) };
        QCOMPARE(::utime(QFile::encodeName(page).constData(), &later), 0);
    } else if (after == u"page removed") {
        QVERIFY(QFile::remove(page));
    }
    home.board().BbsType = u"no such type"_s; // the board itself then fails at once

    const BindCommandResult result = home.command();
    QCOMPARE(QFileInfo::exists(serial), !removed);
    QVERIFY(!QFileInfo::exists(home.path(QString::fromLatin1(BindJournalFileName))));
    const QString removedLines = u"　★中断された結合が作成した連番ファイルを削除しました（記事は出力ファイル"
                                 u"と入力ファイルに残っています）。\r\n"
                                 u"　　　　連番ファイル名　："_s
        + serial + u"\r\n\r\n板 :\r\n"_s;
    if (removed)
        QVERIFY2(result.body.startsWith(removedLines), qPrintable(result.body));
    else if (after == u"output written")
        QVERIFY2(result.body.startsWith(u"板 :\r\n"_s), qPrintable(result.body));
    else
        QVERIFY2(result.body.contains(u"削除しませんでした。\r\n　　　　連番ファイル名　："_s + serial),
            qPrintable(result.body));
}

// A page that ends after its last article, without the division below it: the output file's
// closing line end belongs to no article, so binding the same page again changes nothing.
void TestBindFaults::pageWithoutFooterBindsTheSameTwice()
{
    Home home;
    QString page = home.page(5, 2);
    page.truncate(page.lastIndexOf(home.type(Aaa).ArticleDivision.value(2)));
    WriteCp932(home.path(u"in/p.htm"_s), page);
    bool ok = false;
    QVERIFY2((home.bind(&ok), ok), "first bind");
    const QByteArray first = ReadBytes(home.board().OutputFileName);
    QVERIFY2((home.bind(&ok), ok), "second bind");
    QCOMPARE(ReadBytes(home.board().OutputFileName), first);
}

// The only page's cut fails part-way, so no page gives a header: an output file written without
// one would carry no title and be refused by every later bind. Nothing is written.
void TestBindFaults::onlyPageCutFailingWritesNothing()
{
    Home home;
    home.stores.settings.AutoDelete = 1;
    QString page = home.page(5, 3);
    page.replace(page.lastIndexOf(u"</blockquote>"_s), 13, u"</bl"_s); // the last quotation never closes
    WriteCp932(home.path(u"in/p.htm"_s), page);
    bool ok = true;
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    QVERIFY(log.contains(u"　★入力ファイルからの記事の切り出し中に、エラーが発生しています。"_s));
    QVERIFY(log.endsWith(NotUpdated + u"\r\n\r\n"_s));
    QCOMPARE(ReadBytes(home.board().OutputFileName, "missing"), QByteArray());
    QVERIFY(QFileInfo::exists(home.path(u"in/p.htm"_s)));
}

void TestBindFaults::unexpectedErrorSaysWhat_data()
{
    QTest::addColumn<QString>("thrown");
    QTest::addColumn<QString>("detail");
    // As much of the text as the system's 8-bit encoding holds (all of it in UTF-8 or CP932).
    QTest::newRow("runtime_error") << u"runtime"_s
                                   << QString::fromLocal8Bit(u"ディスクが燃えています"_s.toLocal8Bit());
    QTest::newRow("message of two lines, told on one") << u"two lines"_s << u"first second"_s;
    QTest::newRow("bad_alloc") << u"bad_alloc"_s << u"std::bad_alloc"_s;
}

// An exception ends the board with the unexpected-error lines, and what it said goes with them
// into the stored log, so that a fault met by a user can be told apart from another.
void TestBindFaults::unexpectedErrorSaysWhat()
{
    QFETCH(QString, thrown);
    QFETCH(QString, detail);
    Home home;
    WriteCp932(home.path(u"in/p.htm"_s), home.page(5, 2));

    // Thrown once, from inside the board's bind, once its pages are read (the bar at 5).
    class Throwing final : public BindProgress
    {
    public:
        explicit Throwing(const QString &what)
            : m_what(what)
        {
        }
        void setRange(int, int) override { }
        void setValue(int value) override
        {
            if (value < 5 || m_thrown)
                return;
            m_thrown = true;
            if (m_what == u"bad_alloc")
                throw std::bad_alloc();
            // In the system's 8-bit encoding, as the library's messages are (UTF-8 on Linux,
            // the ANSI code page on Windows).
            throw std::runtime_error(
                (m_what == u"two lines" ? u"first\r\nsecond"_s : u"ディスクが燃えています"_s)
                    .toLocal8Bit()
                    .toStdString());
        }

    private:
        QString m_what;
        bool m_thrown = false;
    } progress(thrown);
    BindContext ctx;
    ctx.progress = &progress;
    const BindCommandResult result = RunBindCommand(ctx, home.stores, home.tmp.path(), { 1 }, nullptr, 50);

    const QString block = u"板 :\r\n　★出力ファイルを新規に作成しました。\r\n"
                          u"　★結合操作中に予期せぬエラーが発生しました。\r\n　　　　詳細　　　　　　："_s
        + detail + u"\r\n"_s + NotUpdated + u"\r\n\r\n"_s;
    QCOMPARE(result.failedBoards, 1);
    QCOMPARE(result.body, block);
    QVERIFY(result.log);
    const QString stored = ReadCp932(home.path(u"bindlog.txt"_s));
    QVERIFY2(stored.contains(u"\r\n\r\n"_s + block), qPrintable(stored));
}

void TestBindFaults::fileThatCannotBeOpenedIsNamed_data()
{
    QTest::addColumn<bool>("output");
    QTest::newRow("the output file") << true;
    QTest::newRow("a saved page") << false;
}

// A file that is there with a length but cannot be opened ends the board with the unexpected-error
// lines, and the detail says which file and why. Where permissions hold nothing back (root), a
// write-only attribute of the kernel stands in for such a file; on Windows, a file another
// program holds open without sharing (an editor, a virus scanner).
void TestBindFaults::fileThatCannotBeOpenedIsNamed()
{
    QFETCH(bool, output);
    Home home;
    const QString file = output ? home.board().OutputFileName : home.path(u"in/locked.htm"_s);
    WriteCp932(file, home.page(3, 2));
#ifdef Q_OS_WIN
    const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(file).utf16()),
        GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    const auto release = qScopeGuard([held] { CloseHandle(held); });
    QVERIFY(!QFile(file).open(QIODevice::ReadOnly));
#else
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    if (QFile probe(file); probe.open(QIODevice::ReadOnly)) {
        QVERIFY(QFile::remove(file));
        if (!QFile::link(u"/sys/bus/pci/rescan"_s, file) || QFile(file).open(QIODevice::ReadOnly))
            QSKIP("no file that cannot be opened can be made here");
    }
#endif
    if (!output)
        WriteCp932(home.path(u"in/p.htm"_s), home.page(5, 2));

    bool ok = true;
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    const QString detail = u"　★結合操作中に予期せぬエラーが発生しました。\r\n　　　　詳細　　　　　　："_s;
    const qsizetype at = log.indexOf(detail);
    QVERIFY2(at >= 0, qPrintable(log));
    const QString line = log.sliced(at + detail.size()).section(u"\r\n"_s, 0, 0);
    QVERIFY2(line.contains(file), qPrintable(line));
    QVERIFY(log.endsWith(NotUpdated + u"\r\n\r\n"_s));
}

void TestBindFaults::lockFileInTheWay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << u"directory"_s;
#ifdef Q_OS_UNIX // Windows has no named pipes in the file system
    QTest::newRow("FIFO") << u"fifo"_s;
#endif
}

// Something other than a file where the lock goes: not taken for another bind, and named.
void TestBindFaults::lockFileInTheWay()
{
    QFETCH(QString, kind);
    Home home;
    const QString lock = home.path(QString::fromLatin1(BindLockFileName));
    if (kind == u"directory")
        QVERIFY(QDir().mkdir(lock));
#ifdef Q_OS_UNIX
    else
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
#endif
    const BindCommandResult result = home.command();
    QCOMPARE(result.lock, BindLockStatus::CannotCreate);
    QVERIFY2(result.lockMessage.startsWith(u"ロックファイル "_s + lock + u" を作成できないため、"_s),
        qPrintable(result.lockMessage));
    QVERIFY(!QFileInfo::exists(home.board().OutputFileName));
}

// A bind killed between a file's temporary copy and its rename leaves the copy beside the file:
// the board's next bind removes the copies of its own output and serial files, and names them,
// and nothing that only looks like one. On Windows the output file's name may hold "\" (as a
// picked one does) and the copies still go.
void TestBindFaults::writerLeftoversAreRemoved_data()
{
    QTest::addColumn<bool>("native");
    QTest::newRow("output file named with /") << false;
#ifdef Q_OS_WIN
    QTest::newRow("output file named with \\") << true;
#endif
}

void TestBindFaults::writerLeftoversAreRemoved()
{
    QFETCH(bool, native);
    Home home;
    if (native)
        home.board().OutputFileName = QDir::toNativeSeparators(home.board().OutputFileName);
    const auto named = [&](const QString &name) {
        const QString path = home.path(u"out/"_s + name);
        return native ? QDir::toNativeSeparators(path) : path;
    };
    WriteCp932(home.path(u"in/p.htm"_s), home.page(5, 2));
    const QStringList leftovers { u"log.htm.AbCdEf"_s, u"log_001.htm.XyZabc"_s, u"log~.htm.QwErTy"_s };
    const QStringList others {
        u"log.htm.AbCdE1"_s, // a digit: no name of the writer's
        u"log.htm.AbCdEfg"_s, // seven letters
        u"other.htm.AbCdEf"_s, // another file's
        u"log_1.htm.AbCdEf"_s, // a serial name of another rule
        u"log_000.htm.AbCdEf"_s, // numbers start at 1
    };
    for (const QString &name : leftovers + others)
        QVERIFY(WriteBytes(home.path(u"out/"_s + name), "copy"));
    QVERIFY(WriteBytes(home.path(u"kept.htm"_s), "x"));
    // A link is passed over. On Windows QFile::link makes a shortcut, a plain file.
    QStringList links;
#ifdef Q_OS_UNIX
    links.append(u"log.htm.LiNkEd"_s);
    QVERIFY(QFile::link(home.path(u"kept.htm"_s), home.path(u"out/log.htm.LiNkEd"_s)));
#endif

    bool ok = false;
    const QString log = home.bind(&ok);
    QVERIFY2(ok, qPrintable(log));
    QString lines = u"板 :\r\n　★出力ファイルを新規に作成しました。\r\n"
                    u"　★書き出しの途中で止まった結合が残した一時ファイルを削除しました。\r\n"_s;
    for (const QString &name : leftovers)
        lines += u"　　　　ファイル名　　　："_s + named(name) + u"\r\n"_s;
    QVERIFY2(log.startsWith(lines), qPrintable(log));
    for (const QString &name : leftovers)
        QVERIFY2(!QFileInfo::exists(home.path(u"out/"_s + name)), qPrintable(name));
    for (const QString &name : others + links)
        QVERIFY2(QFileInfo::exists(home.path(u"out/"_s + name)), qPrintable(name));
    QCOMPARE(ReadBytes(home.path(u"kept.htm"_s)), QByteArray("x"));
}

// The lock file of a bind that died: QLockFile's own form, naming a process that does not run.
QByteArray DeadBindsLock()
{
    QTemporaryDir scratch;
    QLockFile live(scratch.filePath(u"x"_s));
    if (!live.lock())
        qFatal("cannot make a lock file");
    QByteArray bytes = ReadBytes(scratch.filePath(u"x"_s));
    live.unlock();
#ifdef Q_OS_UNIX
    bool read = false;
    qint64 pid = ReadBytes(u"/proc/sys/kernel/pid_max"_s).trimmed().toLongLong(&read);
    if (!read)
        pid = 32768;
    while (--pid > 1 && !(::kill(pid_t(pid), 0) == -1 && errno == ESRCH)) { }
#else
    // Windows process ids are multiples of four: this one names no process.
    const qint64 pid = 0x7ffffffd;
#endif
    return QByteArray::number(pid) + bytes.mid(bytes.indexOf('\n'));
}

// Writes a file at path whose last change was ageSeconds ago.
void WriteAged(const QString &path, const QByteArray &bytes, int ageSeconds)
{
    if (!WriteBytes(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    utimbuf then { ::time(nullptr) - ageSeconds, ::time(nullptr) - ageSeconds };
    if (::utime(QFile::encodeName(path).constData(), &then) != 0)
        qFatal("cannot date %s", qPrintable(path));
}

// A bind killed between creating a lock file and writing its process id into it leaves an empty
// file that names no process: the lock itself, or the removal lock QLockFile takes while it
// removes a dead bind's lock. Once older than a bind takes to fill it, it is taken over; a fresh
// one may be a live bind's about to be filled, and is waited for.
void TestBindFaults::halfMadeLocks_data()
{
    QTest::addColumn<bool>("deadBind"); // the lock names a dead bind; otherwise it is empty
    QTest::addColumn<int>("lockAge");
    QTest::addColumn<int>("removalAge"); // the empty removal lock's age; -1: there is none
    QTest::addColumn<bool>("held");
    QTest::newRow("half-made lock, a minute old") << false << 60 << -1 << true;
    QTest::newRow("half-made lock, just made") << false << 0 << -1 << false;
    QTest::newRow("dead bind's lock") << true << 60 << -1 << true;
    QTest::newRow("dead bind's lock, half-made removal lock 10 s old") << true << 60 << 10 << true;
    QTest::newRow("dead bind's lock, half-made removal lock just made") << true << 60 << 0 << false;
}

void TestBindFaults::halfMadeLocks()
{
    QFETCH(bool, deadBind);
    QFETCH(int, lockAge);
    QFETCH(int, removalAge);
    QFETCH(bool, held);
    Home home;
    WriteCp932(home.path(u"in/p.htm"_s), home.page(5, 2));
    const QString lock = home.path(QString::fromLatin1(BindLockFileName));
    const QString removal = lock + u".rmlock"_s;
    WriteAged(lock, deadBind ? DeadBindsLock() : QByteArray(), lockAge);
    if (removalAge >= 0)
        WriteAged(removal, QByteArray(), removalAge);

    const BindCommandResult result = home.command();
    QCOMPARE(result.lock, held ? BindLockStatus::Held : BindLockStatus::Busy);
    QCOMPARE(QFileInfo::exists(home.board().OutputFileName), held);
    if (held) {
        QCOMPARE(result.failedBoards, 0);
        QVERIFY(!QFileInfo::exists(lock));
        QVERIFY(!QFileInfo::exists(removal));
    } else {
        QCOMPARE(result.lockMessage, QString::fromUtf8(BindLockedMessage));
        QVERIFY(QFileInfo::exists(lock));
    }
}

// A read-only output file (the attribute Explorer's properties set) is not replaced: the board
// fails and says so, and the file keeps its bytes and its attribute.
void TestBindFaults::readOnlyOutputStays()
{
#ifndef Q_OS_WIN
    QSKIP("the read-only attribute is Windows'");
#else
    Home home;
    WriteCp932(home.board().OutputFileName, home.page(3, 2));
    const QByteArray before = ReadBytes(home.board().OutputFileName);
    const QString native = QDir::toNativeSeparators(home.board().OutputFileName);
    const auto *name = reinterpret_cast<const wchar_t *>(native.utf16());
    QVERIFY(SetFileAttributesW(name, FILE_ATTRIBUTE_READONLY));
    const auto clear = qScopeGuard([name] { SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL); });
    WriteCp932(home.path(u"in/p.htm"_s), home.page(5, 2));

    bool ok = true;
    const QString log = home.bind(&ok);
    QVERIFY(!ok);
    QVERIFY2(log.contains(home.board().OutputFileName), qPrintable(log));
    QCOMPARE(ReadBytes(home.board().OutputFileName), before);
    QVERIFY(GetFileAttributesW(name) & FILE_ATTRIBUTE_READONLY);
#endif
}

QTEST_GUILESS_MAIN(TestBindFaults)
#include "tst_bindfaults.moc"
