// The scan of a directory for page titles, the proposed output file name and the new board.

#include "../support/testfiles.h"

#include <ui/logic/newregistration.h>
#include <ui/logic/titlescan.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using fixtures::WriteBytes;
using fixtures::WriteCp932;

using FileMap = QList<std::pair<QString, QString>>; // name, CP932 content
Q_DECLARE_METATYPE(FileMap)

class TestNewRegistrationLogic : public QObject
{
    Q_OBJECT

private slots:
    void readLinesThroughTitle_data();
    void readLinesThroughTitle();
    void lineEndSplitBetweenChunks();
    void scanTitles_data();
    void scanTitles();
    void scanRefusesBeforeListing_data();
    void scanRefusesBeforeListing();
    void scanOfAFileListsItsDirectory();
    void proposeOutputFileName_data();
    void proposeOutputFileName();
    void newBoardRecord_data();
    void newBoardRecord();
};

void TestNewRegistrationLogic::readLinesThroughTitle_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("stops after the line that closes the title")
        << QByteArray("<html><TITLE>A</Title>x\r\nnever read\r\n") << "\r\n" << "<html><TITLE>A</Title>x\r\n";
    QTest::newRow("title over two lines")
        << QByteArray("<title>A\r\nB</title>\r\nrest") << "\r\n" << "<title>A\r\nB</title>\r\n";
    QTest::newRow("lone CR ends a line, lone LF stays in it")
        << QByteArray("a\rb\nc</title>\rrest") << "|" << "a|b\nc</title>|";
    QTest::newRow("no closing tag reads to the end")
        << QByteArray("<title>A\r\nB") << "" << "<title>AB";
    QTest::newRow("a closing tag before the opening one still stops")
        << QByteArray("</title>\r<title>X</title>") << "\r\n" << "</title>\r\n";
    QTest::newRow("CP932 text decoded line by line")
        << QByteArray("<title>\x83\x65\x83\x58\x83\x67</title>\r\n") << ""
        << QString::fromUtf8("<title>テスト</title>");
    // clang-format on
}

void TestNewRegistrationLogic::readLinesThroughTitle()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    QVERIFY(WriteBytes(path, bytes));
    QCOMPARE(ReadLinesThroughTitle(path, separator), std::optional<QString>(expected));
}

void TestNewRegistrationLogic::lineEndSplitBetweenChunks()
{
    // The reader takes the file in chunks of 64 KiB: a CR LF cut between two of them is one
    // line end, not an empty line.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.htm"));
    const QByteArray first(64 * 1024 - 1, 'x');
    QVERIFY(WriteBytes(path, first + "\r\n<title>T</title>\r\n"));
    const std::optional<QString> text = ReadLinesThroughTitle(path, u"|");
    QVERIFY(text);
    QCOMPARE(*text, QString::fromLatin1(first) + QStringLiteral("|<title>T</title>|"));
    QVERIFY(!ReadLinesThroughTitle(dir.filePath(QStringLiteral("missing.htm")), u"|"));
}

void TestNewRegistrationLogic::scanTitles_data()
{
    QTest::addColumn<FileMap>("files");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("refusal");
    const QString none;
    // clang-format off
    QTest::newRow("two titles, each once, in code-point order")
        << FileMap { { "a.htm", "<title>Beta</title>" }, { "b.html", "<title>Alpha</title>" },
                     { "c.htm", "<TITLE>Beta</TITLE>" } }
        << QStringList { "Alpha", "Beta" } << none;
    QTest::newRow("letter case apart, capitals first")
        << FileMap { { "1.htm", "<title>abc</title>" }, { "2.htm", "<title>ABC</title>" },
                     { "3.htm", "<title>Abc</title>" } }
        << QStringList { "ABC", "Abc", "abc" } << none;
    QTest::newRow("title over two lines offered as one")
        << FileMap { { "a.htm", "<title>Part\r\nTwo</title>" } } << QStringList { "PartTwo" } << none;
    QTest::newRow("unclosed, empty and untitled pages add nothing")
        << FileMap { { "open.htm", "<title>Open" }, { "zero.htm", "" }, { "plain.htm", "<p>no title" },
                     { "blank.htm", "<title></title>" }, { "ok.htm", "<title>Ok</title>" } }
        << QStringList { "Ok" } << none;
    QTest::newRow("every pattern counts, other names do not")
        << FileMap { { "a.cgi", "<title>C</title>" }, { "b.pl", "<title>P</title>" },
                     { "c.HTM", "<title>H</title>" }, { "d.txt", "<title>T</title>" } }
        << QStringList { "C", "H", "P" } << none;
    QTest::newRow("Japanese titles sorted by code point")
        << FileMap { { "a.htm", "<title>掲示板</title>" }, { "b.htm", "<title>あやしいわーるど</title>" } }
        << QStringList { "あやしいわーるど", "掲示板" } << none;
    QTest::newRow("only pages without a title")
        << FileMap { { "a.htm", "<html>" }, { "b.htm", "" } } << QStringList {}
        << QString::fromUtf8(NoHtmlFilesMessage);
    QTest::newRow("no file matches the patterns")
        << FileMap { { "notes.txt", "<title>T</title>" } } << QStringList {} << QString::fromUtf8(NoFilesMessage);
    QTest::newRow("empty directory")
        << FileMap {} << QStringList {} << QString::fromUtf8(NoFilesMessage);
    // clang-format on
}

void TestNewRegistrationLogic::scanTitles()
{
    QFETCH(FileMap, files);
    QFETCH(QStringList, titles);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    for (const auto &[name, content] : files)
        WriteCp932(dir.filePath(name), content);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.htm"))); // a directory is no page

    const TitleScan scan = ScanTitles(dir.path());
    QCOMPARE(scan.titles, titles);
    QCOMPARE(scan.refusal.value_or(QString()), refusal);
    QCOMPARE(scan.directory, dir.path());
    QCOMPARE(scan.listed, refusal != QString::fromUtf8(NoFilesMessage));
}

void TestNewRegistrationLogic::scanRefusesBeforeListing_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty box") << QString() << QString::fromUtf8(NoDirectoryGivenMessage);
    QTest::newRow("nothing at the path")
        << QStringLiteral("/no/such/directory") << QString::fromUtf8(DirectoryNotFoundMessage);
    // It would come back from bbs.lst with "?" in place of the é.
    QTest::newRow("path CP932 cannot hold") << QStringLiteral(
        "/tmp/café") << QStringLiteral("「入力元 HTML ログファイルのあるディレクトリ」に、保存できない");
    QTest::newRow("path with a line break") << QStringLiteral(
        "/tmp/a\nb") << QStringLiteral("「入力元 HTML ログファイルのあるディレクトリ」には改行");
}

void TestNewRegistrationLogic::scanRefusesBeforeListing()
{
    QFETCH(QString, box);
    QFETCH(QString, refusal);
    const TitleScan scan = ScanTitles(box);
    QVERIFY(scan.refusal);
    QVERIFY2(scan.refusal->startsWith(refusal), qPrintable(*scan.refusal));
    QVERIFY(!scan.listed);
    QCOMPARE(scan.directory, box);
}

void TestNewRegistrationLogic::scanOfAFileListsItsDirectory()
{
    QTemporaryDir dir;
    WriteCp932(dir.filePath(QStringLiteral("log1.htm")), QStringLiteral("<title>T</title>"));
    const TitleScan scan = ScanTitles(dir.filePath(QStringLiteral("log1.htm")));
    QCOMPARE(scan.directory, dir.path());
    QCOMPARE(scan.titles, QStringList { QStringLiteral("T") });
    QVERIFY(!scan.refusal);
}

void TestNewRegistrationLogic::proposeOutputFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stem");
    // clang-format off
    QTest::newRow("slash and colon become full-width") << "BBS/log: 1" << "BBS／log： 1";
    QTest::newRow("every replaced character")
        << "\\/:,;*?\"<>|" << "￥／：，；＊？'＜＞｜";
    QTest::newRow("control characters removed, Latin-1 letters kept")
        << QString::fromUtf16(u"a\u0001b\u001Fc\u007Fd\u009Fe\u00A0\u00E0\u00FF") << QString::fromUtf16(u"abcde\u00A0\u00E0\u00FF");
    QTest::newRow("NUL removed") << QString(QChar(u'x')) + QChar(0) + QChar(u'y') << "xy";
    QTest::newRow("blanks trimmed, full-width spaces kept") << "  \u3000T\u3000 " << "\u3000T\u3000";
    QTest::newRow("blanks only") << "   " << "出力ファイル";
    QTest::newRow("empty title") << "" << "出力ファイル";
    QTest::newRow("only removed characters") << "\u0001\u0002" << "出力ファイル";
    QTest::newRow("130 characters cut to 124") << QString(130, u'あ') << QString(124, u'あ');
    QTest::newRow("trimmed before it is cut") << QString(3, u' ') + QString(124, u'x') + u' ' << QString(124, u'x');
    // clang-format on
}

void TestNewRegistrationLogic::proposeOutputFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, stem);
    QCOMPARE(ProposeOutputFileName(title), stem);
}

void TestNewRegistrationLogic::newBoardRecord_data()
{
    QTest::addColumn<qint16>("preference");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("outputFileName");
    QTest::newRow("html preferred") << qint16(1) << "/logs"
                                    << "/logs/A／B.html";
    QTest::newRow("htm otherwise") << qint16(0) << "/logs"
                                   << "/logs/A／B.htm";
    QTest::newRow("root directory") << qint16(0) << "/"
                                    << "/A／B.htm";
}

void TestNewRegistrationLogic::newBoardRecord()
{
    QFETCH(qint16, preference);
    QFETCH(QString, directory);
    QFETCH(QString, outputFileName);
    Settings settings;
    settings.ExtensionPreference = preference;
    settings.SerialMode = QStringLiteral("1");
    settings.SerialArticleSize = 40;
    settings.OutputArticleSize = 20;
    settings.SerialByteSize = 60;
    settings.OutputByteSize = 30;
    settings.SerialNameRule = QStringLiteral("13");

    const BbsRecord b = NewBoardRecord(QStringLiteral("A/B"), directory, settings);
    QCOMPARE(b.RegisteredName, QStringLiteral("A/B"));
    QCOMPARE(b.BbsTitle, QStringLiteral("A/B"));
    QCOMPARE(b.InputDirName, directory);
    QCOMPARE(b.OutputFileName, outputFileName);
    QVERIFY(b.BbsType.isEmpty() && b.Comment.isEmpty() && b.MakeSerial.isEmpty());
    QCOMPARE(b.SerialMode, QStringLiteral("10"));
    QCOMPARE(b.SerialArticleSize, qint16(40));
    QCOMPARE(b.OutputArticleSize, qint16(20));
    QCOMPARE(b.SerialByteSize, 60);
    QCOMPARE(b.OutputByteSize, 30);
    QCOMPARE(b.SerialNameRule, QStringLiteral("13"));
}

QTEST_GUILESS_MAIN(TestNewRegistrationLogic)
#include "tst_newregistrationlogic.moc"
