#include "../support/testfiles.h"

#include <cli/clicommands.h>
#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/programfiles.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using fixtures::WriteBytes;

namespace {

struct CliRun
{
    // No test expects -1, so a status that was never set cannot pass a comparison.
    int status = -1;
    QString out;
    QString err;
};

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void list_data();
    void list();
    void listPreparesAFreshHome();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion_data();
    void helpAndVersion();
    void helpNamesEachFolderApart();

private:
    // Runs the command with "<home>" in an argument replaced by the test's program directory.
    CliRun run(QStringList args);

    // Assigning a new directory in init() destroys the old one, which removes it from disk with
    // its contents, so no row sees files left by another.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestCli::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

// The data functions run before init() has made a directory, so their rows can only carry the
// "<home>" placeholder. It is replaced inside longer arguments too: "--home=<home>" and
// "<home>/nope" both work. The list is taken by value, which leaves the fetched row as it was.
CliRun TestCli::run(QStringList args)
{
    for (QString &arg : args)
        arg.replace(u"<home>"_s, m_home->path());
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    CliRun result;
    result.status = RunCli(args, out, err);
    // Output is decoded as UTF-8, whatever the encoding of bbs.lst.
    result.out = QString::fromUtf8(out.data());
    result.err = QString::fromUtf8(err.data());
    return result;
}

void TestCli::list_data()
{
    QTest::addColumn<QByteArray>("bbsList"); // bbs.lst in CP932; null: a directory stands in its place
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("errContains");

    // 雑談板 twice (names need not be unique), then a board with no type yet; their page
    // encodings, one of them none the program knows.
    const QByteArray boards = "[\x8e\x47\x92\x6b\x94\xc2]\r\nBbsType=tcup\r\nComment=a\nb\r\n"
                              "[\x8e\x47\x92\x6b\x94\xc2]\r\nBbsType=AAA! BBS \x83\x5e\x83\x43\x83\x76 A\r\n"
                              "PageEncoding=EUC-JP\r\n"
                              "[plain]\r\nPageEncoding=x-mac-japanese\r\n"
                              "[new]\r\nBbsType=tcup\r\nPageEncoding=UTF-8\r\n";
    const QString listed = u"1\t雑談板\ttcup\tShift_JIS\n2\t雑談板\tAAA! BBS タイプ A\tEUC-JP\n"
                           "3\tplain\t\tx-mac-japanese\n4\tnew\ttcup\tUTF-8\n"_s;

    QTest::newRow("boards in list order")
        << boards << QStringList { u"list"_s, u"--home"_s, u"<home>"_s } << 0 << listed << QString();
    QTest::newRow("--home=DIR") << boards << QStringList { u"list"_s, u"--home=<home>"_s } << 0 << listed
                                << QString();
    QTest::newRow("no boards") << QByteArray("") << QStringList { u"list"_s, u"--home"_s, u"<home>"_s } << 0
                               << QString() << QString();
    QTest::newRow("later --home wins")
        << boards << QStringList { u"list"_s, u"--home"_s, u"/nonexistent"_s, u"--home"_s, u"<home>"_s } << 0
        << listed << QString();
    QTest::newRow("bbs.lst unreadable") << QByteArray() << QStringList { u"list"_s, u"--home"_s, u"<home>"_s }
                                        << 1 << QString() << u"bbs.lst"_s;
    // As some editors save it: the mark is no part of the first board's first line.
    QTest::newRow("bbs.lst behind a UTF-8 byte order mark")
        << QByteArray("\xEF\xBB\xBF") + boards << QStringList { u"list"_s, u"--home"_s, u"<home>"_s } << 0
        << listed << QString();
    const QString text = Cp932::Decode(boards);
    QTest::newRow("bbs.lst in UTF-8 behind its byte order mark")
        << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << QStringList { u"list"_s, u"--home"_s, u"<home>"_s }
        << 0 << listed << QString();
    QTest::newRow("bbs.lst in UTF-16")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)
        << QStringList { u"list"_s, u"--home"_s, u"<home>"_s } << 1 << QString()
        << u"bbs.lst を読み込めませんでした（UTF-16 で保存されていて、Shift-JIS ではありません。"_s;
}

void TestCli::list()
{
    QFETCH(QByteArray, bbsList);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, errContains);

    // The test must be isNull(), as isEmpty() would also be true for the "no boards" row and turn
    // its empty file into a directory.
    if (bbsList.isNull())
        QVERIFY(QDir(m_home->path()).mkdir(BbsListFileName));
    else
        QVERIFY(WriteBytes(m_home->filePath(BbsListFileName), bbsList));

    const CliRun result = run(args);
    QCOMPARE(result.status, status);
    QCOMPARE(result.out, out);
    // Every string contains the empty string, so a row that expects no message needs an exact
    // comparison to prove that stderr stayed empty.
    if (errContains.isEmpty())
        QCOMPARE(result.err, QString());
    else
        QVERIFY2(result.err.contains(errContains), qPrintable(result.err));
}

// Runs list in a directory with no files at all: it succeeds with no output and leaves a type list
// equal, byte for byte, to the built-in default.
void TestCli::listPreparesAFreshHome()
{
    const CliRun result = run({ u"list"_s, u"--home"_s, u"<home>"_s });
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QString());
    QVERIFY(ProgramFileMissing(m_home->path(), SettingsFileName)); // left to the window's first start
    QCOMPARE(QFileInfo(m_home->filePath(BbsListFileName)).size(), 0);
    QCOMPARE(QFileInfo(m_home->filePath(BindLogFileName)).size(), 0);
    QFile types(m_home->filePath(TypeListFileName));
    QVERIFY(types.open(QIODevice::ReadOnly));
    QCOMPARE(types.readAll(), DefaultTypeListFileBytes());
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("errContains");

    QTest::newRow("no command") << QStringList() << u"usage:"_s;
    QTest::newRow("unknown command") << QStringList { u"lsit"_s } << u"lsit"_s;
    QTest::newRow("list: unknown option") << QStringList { u"list"_s, u"--all"_s } << u"--all"_s;
    QTest::newRow("list: stray argument") << QStringList { u"list"_s, u"extra"_s } << u"extra"_s;
    QTest::newRow("list: --home without DIR") << QStringList { u"list"_s, u"--home"_s } << u"--home"_s;
    QTest::newRow("list: DIR missing")
        << QStringList { u"list"_s, u"--home"_s, u"<home>/nope"_s } << u"not a directory"_s;
    QTest::newRow("list: DIR is a file")
        << QStringList { u"list"_s, u"--home"_s, u"<home>/file.txt"_s } << u"not a directory"_s;
    // An empty DIR is refused like a missing one; it does not count as --home being left out.
    QTest::newRow("list: DIR empty") << QStringList { u"list"_s, u"--home="_s } << u"not a directory"_s;
    // --help does not rescue an unknown command: the error names the command. After a known
    // command it does win, as the help rows show.
    QTest::newRow("unknown command asking for help") << QStringList { u"lsit"_s, u"--help"_s } << u"lsit"_s;
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, errContains);
    // Written for every row, though only "DIR is a file" names it; that row needs a path that
    // exists and is no directory.
    QVERIFY(WriteBytes(m_home->filePath(u"file.txt"_s), "x"));

    const CliRun result = run(args);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.contains(errContains), qPrintable(result.err));
    QVERIFY(result.err.endsWith(u'\n'));
    // Nothing was prepared in the home when the command was refused.
    QVERIFY(ProgramFileMissing(m_home->path(), BbsListFileName));
}

void TestCli::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("outStarts");

    const QString usage = u"usage: varnoke-cli <command>"_s;
    QTest::newRow("help") << QStringList { u"help"_s } << usage;
    QTest::newRow("--help") << QStringList { u"--help"_s } << usage;
    QTest::newRow("-h") << QStringList { u"-h"_s } << usage;
    QTest::newRow("list --help") << QStringList { u"list"_s, u"--help"_s } << usage;
    QTest::newRow("bind --help") << QStringList { u"bind"_s, u"--help"_s } << usage;
    // bind refuses an unknown option when no help is asked for, so this row shows that -h is
    // honoured even when it comes after arguments that are wrong.
    QTest::newRow("help after other options")
        << QStringList { u"bind"_s, u"--home"_s, u"<home>/nope"_s, u"--bogus"_s, u"-h"_s } << usage;
    // The expected text ends in a line break, so startsWith() checks the whole first line and a
    // longer version string would fail.
    QTest::newRow("--version") << QStringList { u"--version"_s }
                               << u"varnoke-cli "_s + QLatin1String(VARNOKE_VERSION) + u'\n';
}

// An answer, not a usage error: on stdout, status 0, nothing touched.
void TestCli::helpAndVersion()
{
    QFETCH(QStringList, args);
    QFETCH(QString, outStarts);
    const CliRun result = run(args);
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.startsWith(outStarts), qPrintable(result.out));
    QVERIFY(result.out.endsWith(u'\n'));
    QCOMPARE(result.err, QString());
    QVERIFY(ProgramFileMissing(m_home->path(), BbsListFileName));
}

// The pages' folder of guess-type and the program directory of every command are two things:
// the usage gives them two names and says what each is.
void TestCli::helpNamesEachFolderApart()
{
    const QString usage = run({ u"--help"_s }).out;
    static const QRegularExpression bareDir(u"\\bDIR\\b"_s);
    QVERIFY2(!usage.contains(bareDir), qPrintable(usage));
    QVERIFY(
        usage.contains(u"guess-type PAGES_DIR [--title TITLE] [--encoding NAME] [--home PROGRAM_DIR]\n"_s));
    QVERIFY(usage.contains(u"guess-type --board NAME [--home PROGRAM_DIR]\n"_s));
    QVERIFY(usage.contains(u"PAGES_DIR is a folder of saved pages.\n"_s));
    QVERIFY(usage.contains(
        u"PROGRAM_DIR is the program directory holding varnoke.ini, bbs.lst and type.lst\n"_s));
}

// Supplies main() with a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
