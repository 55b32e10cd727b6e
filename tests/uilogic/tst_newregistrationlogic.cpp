// The scan of a directory for page titles, the proposed output file name and the new board.

#include "../support/testfiles.h"

#include <ui/logic/newregistration.h>
#include <ui/logic/titlescan.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using fixtures::WriteBytes;
using fixtures::WriteCp932;

using FileMap = QList<std::pair<QString, QString>>; // name, CP932 content
// The alias is needed here: written out, the type contains a comma, which the macro would take for
// a second argument.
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
    void expandHomeDirectory_data();
    void expandHomeDirectory();
    void scanExpandsHome();
    void proposeOutputFileName_data();
    void proposeOutputFileName();
    void newBoardRecord_data();
    void newBoardRecord();
    void alreadyRegistered_data();
    void alreadyRegistered();
};

void TestNewRegistrationLogic::readLinesThroughTitle_data()
{
    // The separator is what the reader puts after a line in place of the line end found in the
    // file, so a row can show where lines were split.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("stops after the line that closes the title")
        << QByteArray("<html><TITLE>A</Title>x\r\nnever read\r\n") << "\r\n" << "<html><TITLE>A</Title>x\r\n";
    QTest::newRow("title over two lines")
        << QByteArray("<title>A\r\nB</title>\r\nrest") << "\r\n" << "<title>A\r\nB</title>\r\n";
    // Only CR or CR LF ends a line. The LF between b and c is kept as part of the text, and no
    // separator is put there.
    QTest::newRow("lone CR ends a line, lone LF stays in it")
        << QByteArray("a\rb\nc</title>\rrest") << "|" << "a|b\nc</title>|";
    // An empty separator joins the lines, so a title broken over two of them reads as one.
    QTest::newRow("no closing tag reads to the end")
        << QByteArray("<title>A\r\nB") << "" << "<title>AB";
    // The closing tag alone ends the reading; whether a title was opened before does not matter.
    QTest::newRow("a closing tag before the opening one still stops")
        << QByteArray("</title>\r<title>X</title>") << "\r\n" << "</title>\r\n";
    // The second bytes 65, 58 and 67 lie in the range of ASCII letters, so they must be read
    // together with the 83 before them. Splitting lines before decoding cuts no character, as CR
    // never occurs as a second byte in CP932.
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
    const QString path = dir.filePath(u"page.htm"_s);
    QVERIFY(WriteBytes(path, bytes));
    const Result<QString> text = ReadLinesThroughTitle(path, separator);
    // The result must be tested before it is dereferenced; QVERIFY leaves the function when there
    // is no text.
    QVERIFY(text);
    QCOMPARE(*text, expected);
}

void TestNewRegistrationLogic::lineEndSplitBetweenChunks()
{
    // The reader takes the file in chunks of 64 KiB: a CR LF cut between two of them is one
    // line end, not an empty line.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.htm"_s);
    // One byte short of a chunk: the CR becomes byte 65536, the last of the first chunk, and the
    // LF opens the second.
    const QByteArray first(64 * 1024 - 1, 'x');
    QVERIFY(WriteBytes(path, first + "\r\n<title>T</title>\r\n"));
    const Result<QString> text = ReadLinesThroughTitle(path, u"|");
    QVERIFY(text);
    // Taking the LF for a line end of its own would put a second "|" here.
    QCOMPARE(*text, QString::fromLatin1(first) + u"|<title>T</title>|"_s);
    const QString missing = dir.filePath(u"missing.htm"_s);
    const Result<QString> none = ReadLinesThroughTitle(missing, u"|");
    QVERIFY(!none);
    // A file that cannot be opened gives a failed result whose message starts with the path, and
    // no empty text that could pass for an untitled page.
    QCOMPARE(none.status().message, missing + u" を読み込めませんでした（ファイルを開けませんでした）。"_s);
}

void TestNewRegistrationLogic::scanTitles_data()
{
    QTest::addColumn<FileMap>("files");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("refusal");
    // An empty refusal stands for a scan that succeeded.
    const QString none;
    // clang-format off
    QTest::newRow("two titles, each once, in code-point order")
        << FileMap { { u"a.htm"_s, u"<title>Beta</title>"_s }, { u"b.html"_s, u"<title>Alpha</title>"_s },
                     { u"c.htm"_s, u"<TITLE>Beta</TITLE>"_s } }
        << QStringList { u"Alpha"_s, u"Beta"_s } << none;
    // Plain code points, no dictionary order: "ABC" is before "Abc" because B (42) is below b
    // (62), and both are before "abc" because A (41) is below a (61).
    QTest::newRow("letter case apart, capitals first")
        << FileMap { { u"1.htm"_s, u"<title>abc</title>"_s }, { u"2.htm"_s, u"<title>ABC</title>"_s },
                     { u"3.htm"_s, u"<title>Abc</title>"_s } }
        << QStringList { u"ABC"_s, u"Abc"_s, u"abc"_s } << none;
    QTest::newRow("title over two lines offered as one")
        << FileMap { { u"a.htm"_s, u"<title>Part\r\nTwo</title>"_s } } << QStringList { u"PartTwo"_s } << none;
    // A page without a usable title is passed over silently; one good page is enough for the scan
    // to succeed.
    QTest::newRow("unclosed, empty and untitled pages add nothing")
        << FileMap { { u"open.htm"_s, u"<title>Open"_s }, { u"zero.htm"_s, u""_s }, { u"plain.htm"_s, u"<p>no title"_s },
                     { u"blank.htm"_s, u"<title></title>"_s }, { u"ok.htm"_s, u"<title>Ok</title>"_s } }
        << QStringList { u"Ok"_s } << none;
    // The extension counts in any letter case, as c.HTM shows; d.txt has a title but is never
    // opened for it.
    QTest::newRow("every pattern counts, other names do not")
        << FileMap { { u"a.cgi"_s, u"<title>C</title>"_s }, { u"b.pl"_s, u"<title>P</title>"_s },
                     { u"c.HTM"_s, u"<title>H</title>"_s }, { u"d.txt"_s, u"<title>T</title>"_s } }
        << QStringList { u"C"_s, u"H"_s, u"P"_s } << none;
    // あ is U+3042 and 掲 is U+63B2, so the hiragana title goes first.
    QTest::newRow("Japanese titles sorted by code point")
        << FileMap { { u"a.htm"_s, u"<title>掲示板</title>"_s }, { u"b.htm"_s, u"<title>あやしいわーるど</title>"_s } }
        << QStringList { u"あやしいわーるど"_s, u"掲示板"_s } << none;
    // Files matched but none gave a title, which has a message of its own. The two rows below are
    // refused earlier, because no name matched at all.
    QTest::newRow("only pages without a title")
        << FileMap { { u"a.htm"_s, u"<html>"_s }, { u"b.htm"_s, u""_s } } << QStringList {}
        << QString::fromUtf8(NoHtmlFilesMessage);
    QTest::newRow("no file matches the patterns")
        << FileMap { { u"notes.txt"_s, u"<title>T</title>"_s } } << QStringList {} << QString::fromUtf8(NoFilesMessage);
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
    // Its name fits a pattern on purpose: in the row for an empty directory, a scan that took it
    // for a page would no longer find nothing to list.
    QVERIFY(QDir(dir.path()).mkdir(u"sub.htm"_s)); // a directory is no page

    const TitleScan scan = ScanTitles(dir.path());
    QCOMPARE(scan.titles, titles);
    // A missing refusal is compared as an empty string, the way the table writes it.
    QCOMPARE(scan.refusal.value_or(QString()), refusal);
    QCOMPARE(scan.directory, dir.path());
    // Listed is also true when the matching pages had no title; among these rows it is false only
    // where no file matched.
    QCOMPARE(scan.listed, refusal != QString::fromUtf8(NoFilesMessage));
}

void TestNewRegistrationLogic::scanRefusesBeforeListing_data()
{
    // The text of the directory box as it was typed.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty box") << QString() << QString::fromUtf8(NoDirectoryGivenMessage);
    QTest::newRow("nothing at the path")
        << u"/no/such/directory"_s << QString::fromUtf8(DirectoryNotFoundMessage);
    // It would come back from bbs.lst with "?" in place of the é.
    QTest::newRow("path CP932 cannot hold")
        << u"/tmp/café"_s << u"「入力元 HTML ログファイルのあるディレクトリ」に、保存できない"_s;
    QTest::newRow("path with a line break")
        << u"/tmp/a\nb"_s << u"「入力元 HTML ログファイルのあるディレクトリ」には改行"_s;
}

void TestNewRegistrationLogic::scanRefusesBeforeListing()
{
    QFETCH(QString, box);
    QFETCH(QString, refusal);
    const TitleScan scan = ScanTitles(box);
    QVERIFY(scan.refusal);
    // Two rows give just the beginning of a longer message, hence startsWith; on a mismatch the
    // full message is printed.
    QVERIFY2(scan.refusal->startsWith(refusal), qPrintable(*scan.refusal));
    QVERIFY(!scan.listed);
    // A refused path comes back exactly as it was typed, so the user's entry is not lost.
    QCOMPARE(scan.directory, box);
}

void TestNewRegistrationLogic::scanOfAFileListsItsDirectory()
{
    QTemporaryDir dir;
    WriteCp932(dir.filePath(u"log1.htm"_s), u"<title>T</title>"_s);
    // The path of a page stands for the directory it lies in, and the result names that directory
    // without the file.
    const TitleScan scan = ScanTitles(dir.filePath(u"log1.htm"_s));
    QCOMPARE(scan.directory, dir.path());
    QCOMPARE(scan.titles, QStringList { u"T"_s });
    QVERIFY(!scan.refusal);
}

void TestNewRegistrationLogic::expandHomeDirectory_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("~ alone") << u"~"_s << u"/home/u"_s << u"/home/u"_s;
    QTest::newRow("~/ and a path") << u"~/bbs/garden"_s << u"/home/u"_s << u"/home/u/bbs/garden"_s;
    QTest::newRow("~/ alone") << u"~/"_s << u"/home/u"_s << u"/home/u/"_s;
    QTest::newRow("home is the root") << u"~/bbs"_s << u"/"_s << u"/bbs"_s;
    QTest::newRow("~name: another user's, kept") << u"~u/bbs"_s << u"/home/u"_s << u"~u/bbs"_s;
    QTest::newRow("~ inside, kept") << u"/tmp/~/bbs"_s << u"/home/u"_s << u"/tmp/~/bbs"_s;
    QTest::newRow("~~ kept") << u"~~"_s << u"/home/u"_s << u"~~"_s;
    QTest::newRow("a full path, kept") << u"/srv/bbs"_s << u"/home/u"_s << u"/srv/bbs"_s;
}

void TestNewRegistrationLogic::expandHomeDirectory()
{
    QFETCH(QString, text);
    QFETCH(QString, home);
    QFETCH(QString, expanded);
    QCOMPARE(ExpandHomeDirectory(text, home), expanded);
}

// "~/..." is scanned, shown and stored as the folder it stands for.
void TestNewRegistrationLogic::scanExpandsHome()
{
#ifdef Q_OS_WIN
    QSKIP("Windows takes the home folder from the user profile, not HOME");
#endif
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir(u"bbs"_s));
    WriteCp932(home.filePath(u"bbs/a.htm"_s), u"<title>板</title>"_s);
    const QByteArray before = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const TitleScan scan = ScanTitles(u"~/bbs"_s);
    qputenv("HOME", before);
    QCOMPARE(scan.refusal.value_or(QString()), QString());
    QCOMPARE(scan.directory, home.filePath(u"bbs"_s));
    QCOMPARE(scan.titles, QStringList { u"板"_s });
}

void TestNewRegistrationLogic::proposeOutputFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stem");
    // clang-format off
    QTest::newRow("slash and colon become full-width") << "BBS/log: 1" << "BBS／log： 1";
    // Each character is replaced by exactly one other, so the length does not change. Most get
    // their full-width form; the double quote becomes a plain apostrophe and the backslash a
    // full-width yen sign.
    QTest::newRow("every replaced character")
        << "\\/:,;*?\"<>|" << "￥／：，；＊？'＜＞｜";
    // Removed are the ranges up to U+001F and from U+007F to U+009F. The no-break space U+00A0
    // lies just above them and stays.
    QTest::newRow("control characters removed, Latin-1 letters kept")
        << QString::fromUtf16(u"a\u0001b\u001Fc\u007Fd\u009Fe\u00A0\u00E0\u00FF") << QString::fromUtf16(u"abcde\u00A0\u00E0\u00FF");
    // Put together from single characters because a string literal would end at the NUL.
    QTest::newRow("NUL removed") << QString(QChar(u'x')) + QChar(0) + QChar(u'y') << "xy";
    // QString::trimmed() would fail this row, since it counts the full-width space U+3000 as a
    // blank too.
    QTest::newRow("blanks trimmed, full-width spaces kept") << "  \u3000T\u3000 " << "\u3000T\u3000";
    QTest::newRow("blanks only") << "   " << "出力ファイル";
    QTest::newRow("empty title") << "" << "出力ファイル";
    QTest::newRow("only removed characters") << "\u0001\u0002" << "出力ファイル";
    // The cut counts characters, not bytes: 124 of these take 372 bytes in UTF-8. What the file
    // system can hold is respected by NewBoardRecord when it builds the whole name.
    QTest::newRow("130 characters cut to 124") << QString(130, u'あ') << QString(124, u'あ');
    // Cut first, the three blanks would use up part of the 124 and leave only 121 letters.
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
    // The root already ends in a slash, so no second one may be added before the name.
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
    // The only one of these serial settings that changes on its way: the board gets "10" for this
    // "1", while the others are copied as they are.
    settings.SerialMode = u"1"_s;
    // The four sizes differ from each other, so a value copied into the wrong field is noticed.
    settings.SerialArticleSize = 40;
    settings.OutputArticleSize = 20;
    settings.SerialByteSize = 60;
    settings.OutputByteSize = 30;
    settings.SerialNameRule = u"13"_s;

    const BbsRecord b = NewBoardRecord(u"A/B"_s, directory, settings);
    // The registered name and the title keep the slash; only the file name gets the full-width
    // one.
    QCOMPARE(b.RegisteredName, u"A/B"_s);
    QCOMPARE(b.BbsTitle, u"A/B"_s);
    QCOMPARE(b.InputDirName, directory);
    QCOMPARE(b.OutputFileName, outputFileName);
    // Nothing in the title, directory or settings fills these three, so a new board starts with
    // them empty.
    QVERIFY(b.BbsType.isEmpty() && b.Comment.isEmpty() && b.MakeSerial.isEmpty());
    QCOMPARE(b.SerialMode, u"10"_s);
    // QCOMPARE wants the same type on both sides: the article sizes are 16-bit fields, the byte
    // sizes below are plain int.
    QCOMPARE(b.SerialArticleSize, qint16(40));
    QCOMPARE(b.OutputArticleSize, qint16(20));
    QCOMPARE(b.SerialByteSize, 60);
    QCOMPARE(b.OutputByteSize, 30);
    QCOMPARE(b.SerialNameRule, u"13"_s);
}

void TestNewRegistrationLogic::alreadyRegistered_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question"); // empty: none
    const QString asked
        = u"このディレクトリの、このタイトルの BBS は、既に 「雑談」 として登録されています。\r\n"
          "続けて、もう一つ登録しますか？"_s;
    QTest::newRow("the same directory and title") << u"<dir>"_s << u"雑談 BBS"_s << asked;
    QTest::newRow("the same directory spelt otherwise") << u"<dir>/./"_s << u"雑談 BBS"_s << asked;
    QTest::newRow("another title of the same directory: another board")
        << u"<dir>"_s << u"趣味 BBS"_s << QString();
    QTest::newRow("the same title elsewhere") << u"<dir>/sub"_s << u"雑談 BBS"_s << QString();
}

void TestNewRegistrationLogic::alreadyRegistered()
{
    QFETCH(QString, directory);
    QFETCH(QString, title);
    QFETCH(QString, question);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    BbsList list;
    BbsRecord b;
    b.RegisteredName = u"雑談"_s;
    b.BbsTitle = u"雑談 BBS"_s;
    b.InputDirName = dir.path();
    list.append(b);
    const std::optional<QString> asked
        = AlreadyRegisteredQuestion(list, directory.replace(u"<dir>"_s, dir.path()), title);
    QCOMPARE(asked.value_or(QString()), question);
}

QTEST_GUILESS_MAIN(TestNewRegistrationLogic)
#include "tst_newregistrationlogic.moc"
