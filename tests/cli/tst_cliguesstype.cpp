// varnoke-cli guess-type: the detection and the guess for a directory of pages.

#include "../support/bindfixtures.h"
#include "../support/boardmarkup.h"
#include "../support/testfiles.h"

#include <cli/clicommands.h>
#include <guess/typedetect.h>
#include <guess/typeguess.h>
#include <model/listfiles.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

struct CliRun
{
    int status = -1;
    QString out;
    QString err;
};

// Arguments are passed on unchanged, so callers must fill in real paths first.
CliRun Run(const QStringList &args)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    CliRun run;
    run.status = RunCli(args, out, err);
    run.out = QString::fromUtf8(out.data());
    run.err = QString::fromUtf8(err.data());
    return run;
}

// Saves the pages as prefix plus index, counted from 0: "log" with three pages gives log0.html to
// log2.html. Two boards can share a directory if their prefixes differ; with the same prefix the
// later pages would take the earlier ones' names. The bytes are CP932, which the command reads
// when no --encoding is given.
void WritePages(const QString &dir, const QString &prefix, const QStringList &pages)
{
    for (qsizetype i = 0; i < pages.size(); ++i)
        fixtures::WriteCp932(dir + u"/%1%2.html"_s.arg(prefix).arg(i), pages[i]);
}

// The board-a pages (5 pages, 12 articles), copied into dir in the encoding.
void CopyBoardA(const QString &dir, TextEncoding encoding = TextEncoding::Cp932)
{
    const QDir real(QString::fromUtf8(VARNOKE_REAL_PAGES "/board-a"));
    for (const QString &name : real.entryList(QDir::Files)) {
        const QString text = fixtures::ReadCp932(real.filePath(name));
        QFile out(QDir(dir).filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.write(encoding == TextEncoding::Utf8 ? text.toUtf8() : Cp932::Encode(text)) > 0);
    }
}

} // namespace

class TestCliGuessType : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void namesTheRegisteredTypeThatFits();
    void printsAWorkedOutTypeAsATypeListSection();
    void titleChoosesThePages();
    void encodingReadsThePagesInIt();
    void typesComeFromTheProgramDirectory();
    void registeredOutputFilesAreNoPages();
    void boardIsReadAsItsBindReadsIt();
    void nothingWorkedOutExitsOne_data();
    void nothingWorkedOutExitsOne();
    void usageErrors_data();
    void usageErrors();

private:
    // The program directory is kept apart from the pages, so a test can check that the command
    // left it empty. Where it has no type.lst, the built-in types are still found.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_pages;
};

void TestCliGuessType::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_pages = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid() && m_pages->isValid());
}

void TestCliGuessType::namesTheRegisteredTypeThatFits()
{
    CopyBoardA(m_pages->path());
    const CliRun run = Run({ u"guess-type"_s, m_pages->path(), u"--home"_s, m_home->path() });
    QCOMPARE(run.status, 0);
    QVERIFY2(
        run.out.contains(
            u"  AAA! BBS タイプ A: 5 of 5 pages cut whole, 12 articles, 12 dated, 4 pages newest first (fits)\n"_s),
        qPrintable(run.out));
    QVERIFY(run.out.contains(
        u"best fit: AAA! BBS タイプ A\n  post dates on the pages: 12, articles cut: 12\n"_s));
    QVERIFY(run.out.contains(
        u"  distinct articles: 3\n  newest article: 1998/12/20 10:46:21  三件目　投稿者：じろう\n"_s));
    QVERIFY(!run.out.contains(u"type.lst section"_s));
    // Read only: nothing is created in the program directory.
    QVERIFY(QDir(m_home->path()).isEmpty());
}

void TestCliGuessType::printsAWorkedOutTypeAsATypeListSection()
{
    // 3 pages of 6 articles, in markup that no registered type cuts; this is where the 18 articles
    // below come from.
    const QStringList pages = boards::Pages(boards::Markup::TablePerPost, u"ふしぎ掲示板"_s, 3, 6);
    WritePages(m_pages->path(), u"log"_s, pages);
    const CliRun run = Run({ u"guess-type"_s, m_pages->path(), u"--home"_s, m_home->path() });
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.contains(u"no registered type fits these pages\n"_s));
    QVERIFY(
        run.out.contains(u"worked out a type that cuts 3 pages whole into 18 articles, every date read\n"_s));
    // "type.lst section:\n" is 18 characters long, so at + 18 is where the section itself starts.
    // Everything after it goes through the type list reader, which proves that the printed text
    // can be used in a type.lst; a change to the heading must change this number too.
    const qsizetype at = run.out.indexOf(u"type.lst section:\n"_s);
    QVERIFY(at >= 0);
    BbsTypeList types;
    ReadTypeListText(run.out.sliced(at + 18), types);
    QCOMPARE(types.count(), 1);
    // Named after the pages' title, and cutting what was said.
    QCOMPARE(types.at(1).TypeName, u"ふしぎ掲示板"_s);
    // Scoring the type that was read back, not the one the command held, shows that no marker was
    // lost or altered in printing: it still cuts all 3 × 6 articles.
    const TypeFit fit = ScoreBbsType(pages, types.at(1));
    QVERIFY(fit.fits());
    QCOMPARE(fit.articles, qsizetype(18));
}

void TestCliGuessType::titleChoosesThePages()
{
    // Two boards with different markup and titles share the directory: 2 pages of one and 3 of the
    // other. With the title only those 3 are counted and one type fits; without it all 5 must be
    // cut by the same type, and none can do that.
    WritePages(m_pages->path(), u"a"_s, boards::Pages(boards::Markup::Tcup, u"甲"_s, 2, 5));
    WritePages(m_pages->path(), u"b"_s, boards::Pages(boards::Markup::WideNet, u"乙"_s, 3, 4));
    const CliRun run
        = Run({ u"guess-type"_s, m_pages->path(), u"--title=乙"_s, u"--home"_s, m_home->path() });
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.startsWith(u"3 page(s) titled \"乙\" in "_s));
    QVERIFY(run.out.contains(u"best fit: わいどねっと\n"_s));
    // Both boards together: no type cuts every page.
    QVERIFY(Run({ u"guess-type"_s, m_pages->path(), u"--home"_s, m_home->path() })
                .out.contains(u"no registered type fits these pages\n"_s));
}

// Pages saved in UTF-8 are read as such with --encoding; as Shift_JIS their title matches nothing.
void TestCliGuessType::encodingReadsThePagesInIt()
{
    CopyBoardA(m_pages->path(), TextEncoding::Utf8);
    const QString title = u"--title=あやしいわーるど＠はるな"_s;
    const CliRun utf8 = Run(
        { u"guess-type"_s, m_pages->path(), title, u"--encoding=UTF-8"_s, u"--home"_s, m_home->path() });
    QCOMPARE(utf8.status, 0);
    QVERIFY2(utf8.out.contains(u"best fit: AAA! BBS タイプ A\n"_s), qPrintable(utf8.out));
    const CliRun sjis = Run({ u"guess-type"_s, m_pages->path(), title, u"--home"_s, m_home->path() });
    QCOMPARE(sjis.status, 1);
    QVERIFY(sjis.out.startsWith(u"no page titled"_s));
}

void TestCliGuessType::typesComeFromTheProgramDirectory()
{
    const QStringList pages = boards::Pages(boards::Markup::DefinitionList, u"板"_s, 2, 5);
    WritePages(m_pages->path(), u"log"_s, pages);
    BbsTypeList types;
    ReadTypeListText(Cp932::Decode(DefaultTypeListFileBytes()), types);
    // The default types come first, then one worked out from these very pages, so the type.lst
    // written here holds a type that is known to fit.
    BbsTypeRecord own = *GuessBbsType(pages).type;
    // This name stands neither in the pages nor in their title, so the report can only have taken
    // it from the type.lst in the program directory.
    own.TypeName = u"二列の板"_s;
    types.append(own);
    QVERIFY(WriteTypeListFile(m_home->path(), types));
    const CliRun run = Run({ u"guess-type"_s, m_pages->path(), u"--home"_s, m_home->path() });
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(u"best fit: 二列の板\n"_s), qPrintable(run.out));
}

const QString BoardATitle = u"あやしいわーるど＠はるな"_s;
const QString Aaa = u"AAA! BBS タイプ A"_s;

// A registered board's output file beside its pages (where the manual's walk-through puts it)
// holds the pages' title and articles: it is no saved page, whoever's it is.
void TestCliGuessType::registeredOutputFilesAreNoPages()
{
    CopyBoardA(m_pages->path());
    const QString output = m_pages->filePath(u"bound.htm"_s);
    QVERIFY(QFile::copy(m_pages->filePath(QDir(m_pages->path()).entryList(QDir::Files).first()), output));
    BbsList boards;
    boards.append(fixtures::Board(u"板"_s, BoardATitle, Aaa, m_pages->path(), output));
    QVERIFY(WriteBbsListFile(m_home->path(), boards));
    const CliRun run = Run({ u"guess-type"_s, m_pages->path(), u"--home"_s, m_home->path() });
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(u"5 page(s) in "_s), qPrintable(run.out));
    QVERIFY2(
        run.out.contains(u"  AAA! BBS タイプ A: 5 of 5 pages cut whole, 12 articles"_s), qPrintable(run.out));
}

// --board reads the board's folder, pages of its title only, in its encoding, without its
// output file; nothing is written.
void TestCliGuessType::boardIsReadAsItsBindReadsIt()
{
    CopyBoardA(m_pages->path(), TextEncoding::Utf8);
    WritePages(m_pages->path(), u"other"_s, boards::Pages(boards::Markup::Tcup, u"別の板"_s, 2, 3));
    const QString output = m_pages->filePath(u"bound.htm"_s);
    QVERIFY(QFile::copy(m_pages->filePath(QDir(m_pages->path()).entryList(QDir::Files).first()), output));
    BbsList boards;
    boards.append(
        fixtures::Board(u"別"_s, u"別の板"_s, u"tcup"_s, m_pages->path(), m_pages->filePath(u"x.htm"_s)));
    BbsRecord board = fixtures::Board(u"あやしい"_s, BoardATitle, Aaa, m_pages->path(), output);
    board.PageEncoding = StoredPageEncoding(TextEncoding::Utf8);
    boards.append(board);
    QVERIFY(WriteBbsListFile(m_home->path(), boards));
    const QStringList before = QDir(m_home->path()).entryList(QDir::Files);

    const CliRun run = Run({ u"guess-type"_s, u"--board"_s, u"あやしい"_s, u"--home"_s, m_home->path() });
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(u"4 page(s) titled \"%1\" in %2\n"_s.arg(BoardATitle, m_pages->path())),
        qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(u"  AAA! BBS タイプ A: 4 of 4 pages cut whole, 9 articles, 9 dated"_s),
        qPrintable(run.out));
    QVERIFY(run.out.contains(u"best fit: AAA! BBS タイプ A\n"_s));
    QCOMPARE(QDir(m_home->path()).entryList(QDir::Files), before);
}

void TestCliGuessType::nothingWorkedOutExitsOne_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("said");
    QTest::newRow("no post dates") << QStringList {
        u"<title>板</title><hr>本文<hr>本文"_s
    } << QString() << u"no type could be worked out: no post date that the date reader reads was found\n"_s;
    QTest::newRow("one post a page")
        << boards::Pages(boards::Markup::TablePerPost, u"板"_s, 2, 1, 0) << QString()
        << u"no type could be worked out: too few posts to tell the markup that parts posts from one post's "
           u"own\n(found 2 readable dates, 2 of them in the same place in every post)\n2 page(s) are too few "
           u"to tell; save one more page of the board and try again\n"_s;
    QTest::newRow("no page of the title")
        << QStringList { u"<title>板</title>"_s } << u"別の板"_s << u"no page titled \"別の板\" in "_s;
}

void TestCliGuessType::nothingWorkedOutExitsOne()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, title);
    QFETCH(QString, said);
    WritePages(m_pages->path(), u"log"_s, pages);
    QStringList args { u"guess-type"_s, m_pages->path(), u"--home"_s, m_home->path() };
    // An empty title in a row means that the option is left out. Here it is passed as two
    // arguments, while other tests use the --title= form.
    if (!title.isEmpty())
        args << u"--title"_s << title;
    const CliRun run = Run(args);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.out.contains(said), qPrintable(run.out));
}

void TestCliGuessType::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("said");
    QTest::newRow("no directory") << QStringList {} << u"no directory given"_s;
    QTest::newRow("two directories") << QStringList { u"<pages>"_s, u"<pages>"_s } << u"give one directory"_s;
    QTest::newRow("not a directory") << QStringList { u"<pages>/missing"_s } << u"not a directory"_s;
    QTest::newRow("--title without a title")
        << QStringList { u"<pages>"_s, u"--title"_s } << u"--title needs a title"_s;
    QTest::newRow("--encoding without a name")
        << QStringList { u"<pages>"_s, u"--encoding"_s } << u"--encoding needs a name"_s;
    QTest::newRow("an encoding of no board")
        << QStringList { u"<pages>"_s, u"--encoding=utf-8"_s } << u"unknown encoding \"utf-8\""_s;
    QTest::newRow("--all") << QStringList { u"<pages>"_s, u"--all"_s } << u"unknown option \"--all\""_s;
    QTest::newRow("unknown option") << QStringList { u"<pages>"_s, u"--quick"_s }
                                    << u"unknown option \"--quick\""_s;
    QTest::newRow("--board without a name") << QStringList { u"--board"_s } << u"--board needs a board's"_s;
    QTest::newRow("--board and a directory")
        << QStringList { u"--board=板"_s, u"<pages>"_s } << u"give a directory or --board, not both"_s;
    QTest::newRow("--board with --title") << QStringList { u"--board=板"_s, u"--title=板"_s }
                                          << u"--board reads the board's own title and encoding"_s;
    QTest::newRow("--board of no board")
        << QStringList { u"--board=板"_s } << u"no board is registered as \"板\""_s;
}

void TestCliGuessType::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, said);
    for (QString &arg : args)
        arg.replace(u"<pages>"_s, m_pages->path());
    const CliRun run = Run(QStringList { u"guess-type"_s } + args);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY(run.err.contains(
        u"usage: varnoke-cli guess-type PAGES_DIR [--title TITLE] [--encoding NAME] [--home PROGRAM_DIR]\n"
        "       varnoke-cli guess-type --board NAME [--home PROGRAM_DIR]\n"_s));
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliGuessType)
#include "tst_cliguesstype.moc"
