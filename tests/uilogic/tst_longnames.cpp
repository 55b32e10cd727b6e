// Output file names too long for the file system: the length check against what the system
// really creates, the name proposed for a new board, the settings dialog's refusal and the
// bind's failure line.

#include "../support/bindfixtures.h"

#include <bind/bindboard.h>
#include <bind/serialnames.h>
#include <model/pathcheck.h>
#include <model/savefile.h>
#include <ui/logic/bbssettingchecks.h>
#include <ui/logic/newregistration.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Windows counts 255 UTF-16 units a name; under wine the file system is the host's, which counts
// bytes: the names made at Windows' limits cannot be made there.
#ifdef Q_OS_WIN
#define SKIP_UNDER_WINE()                                                                                    \
    do {                                                                                                     \
        if (qEnvironmentVariableIsSet("VARNOKE_UNDER_WINE"))                                                 \
            QSKIP("under wine the file system is the host's, with its own limits");                          \
    } while (false)
#else
#define SKIP_UNDER_WINE()                                                                                    \
    do {                                                                                                     \
    } while (false)
#endif

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

Q_DECLARE_METATYPE(std::optional<PathLengthProblem::Part>)

namespace {

// The file system's name limit where the tests make their files.
qsizetype NameMax() { return PathLimitsFor(QDir::tempPath()).nameMax; }

QString Repeat(const QString &unit, qsizetype count) { return unit.repeated(count); }

// "あ" takes three bytes in UTF-8.
constexpr qsizetype WideBytes = 3;

} // namespace

class TestLongNames : public QObject
{
    Q_OBJECT

private slots:
    void checkAgreesWithTheFileSystem_data();
    void checkAgreesWithTheFileSystem();
    void proposedNameFits_data();
    void proposedNameFits();
    void settingsDialogRefusesByName();
    void namesAtTheWritersLimit_data();
    void namesAtTheWritersLimit();
    void bindSaysTheNameIsTooLong();
};

void TestLongNames::checkAgreesWithTheFileSystem_data()
{
    // path: below a fresh temporary directory; part: what is too long, nullopt when it fits;
    // create: whether writing the file there is tried as well.
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<PathLengthProblem::Part>>("part");
    QTest::addColumn<bool>("create");
    const qsizetype max = NameMax();
    using Part = PathLengthProblem::Part;
    const std::optional<Part> fits;
    QTest::newRow("ASCII at the limit") << Repeat(u"a"_s, max) << fits << true;
    QTest::newRow("ASCII one over") << Repeat(u"a"_s, max + 1) << std::optional(Part::FileName) << true;
    QTest::newRow("Japanese at the limit") << Repeat(u"あ"_s, max / WideBytes) << fits << true;
    QTest::newRow("Japanese one character over")
        << Repeat(u"あ"_s, max / WideBytes + 1) << std::optional(Part::FileName) << true;
    QTest::newRow("a directory name over")
        << Repeat(u"d"_s, max + 1) + u"/x.htm"_s << std::optional(Part::DirectoryName) << false;
    QTest::newRow("under a directory not made yet")
        << u"new/"_s + Repeat(u"あ"_s, max / WideBytes + 1) << std::optional(Part::FileName) << false;
    QTest::newRow("the whole path over")
        << Repeat(Repeat(u"d"_s, 200) + u'/', 25) + u"x.htm"_s << std::optional(Part::WholePath) << false;
}

void TestLongNames::checkAgreesWithTheFileSystem()
{
    QFETCH(QString, path);
    QFETCH(std::optional<PathLengthProblem::Part>, part);
    QFETCH(bool, create);
    SKIP_UNDER_WINE();
    QTemporaryDir dir;
    const QString full = dir.filePath(path);
    const std::optional<PathLengthProblem> problem = CheckPathLength(full);
    QCOMPARE(problem.has_value(), part.has_value());
    if (problem) {
        QCOMPARE(problem->part, *part);
        QVERIFY(problem->length > problem->limit);
        if (*part != PathLengthProblem::Part::WholePath)
            QVERIFY(path.contains(problem->name));
    }
    if (create)
        QCOMPARE(bool(WriteFileAtomically(full, "x")), !part.has_value());
}

void TestLongNames::proposedNameFits_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stem");
    const qsizetype max = NameMax();
    // ".html" and the room for the longest serial name and the writer's temporary name.
    const qsizetype room = 5 + OutputNameRoom(true);
    const QString wide = Repeat(u"あ"_s, 100);
    QTest::newRow("a long Japanese title, cut at a whole character")
        << wide << wide.left((max - room) / WideBytes);
    QTest::newRow("a Japanese title that fits, whole") << wide.left(75) << wide.left(75);
    QTest::newRow("130 ASCII characters: the first 124") << Repeat(u"a"_s, 130) << Repeat(u"a"_s, 124);
    // 𠮷 (U+20BB7) takes two UTF-16 units and four bytes. Three bytes are left where it
    // stands, as many as half of it would take written alone: it is left out whole.
    const qsizetype budget = max - room;
    const qsizetype k = (budget - 9) / WideBytes;
    const QString before = wide.left(k) + Repeat(u"a"_s, budget - 3 - WideBytes * k);
    QTest::newRow("a character of two units at the cut") << before + u"𠮷end"_s << before;
}

void TestLongNames::proposedNameFits()
{
    SKIP_UNDER_WINE();
    QFETCH(QString, title);
    QFETCH(QString, stem);
    QTemporaryDir dir;
    Settings settings;
    settings.ExtensionPreference = 1;
    settings.SerialMode = u"0"_s;
    const BbsRecord board = NewBoardRecord(title, dir.path(), settings);
    QCOMPARE(board.OutputFileName, dir.filePath(stem + u".html"_s));
    QVERIFY(!CheckPathLength(board.OutputFileName));
    // The output file and its serial files up to the longest can be made and replaced (a file
    // replaced is written under a longer name first).
    for (const QString &name :
        QStringList { stem + u".html"_s, stem + u"_001.html"_s, stem + u"_99999.html"_s }) {
        QVERIFY(WriteFileAtomically(dir.filePath(name), "x"));
        QVERIFY(WriteFileAtomically(dir.filePath(name), "y"));
    }
}

void TestLongNames::settingsDialogRefusesByName()
{
    SKIP_UNDER_WINE();
    QTemporaryDir dir;
    const qsizetype max = NameMax();
    BbsSettingEntries e;
    e.registeredName = u"板"_s;
    e.typeIndex = 0;
    e.inputDirName = dir.path();
    const QString title = u"T"_s;

    const QString longName = Repeat(u"あ"_s, max / WideBytes) + u".htm"_s;
    e.outputFileName = dir.filePath(longName);
    const std::optional<Refusal> refusal = CheckBbsSetting(e, title);
    QVERIFY(refusal);
    QCOMPARE(refusal->control, u"txtOutputFileName"_s);
    const PathLengthProblem problem { PathLengthProblem::Part::FileName, longName, NativeLength(longName),
        max - OutputNameRoom(false) };
    QCOMPARE(refusal->message, OutputPathTooLongMessage(problem));
    QVERIFY(refusal->message.startsWith(u"「出力ファイル名」のファイル名が長すぎるため"_s));

    const QString folder = Repeat(u"d"_s, max + 1);
    e.outputFileName = dir.filePath(folder + u"/log.htm"_s);
    const std::optional<Refusal> folderRefusal = CheckBbsSetting(e, title);
    QVERIFY(folderRefusal);
    QVERIFY(folderRefusal->message.contains(folder));

    // At the limit it is accepted.
    e.outputFileName
        = dir.filePath(Repeat(u"あ"_s, (max - OutputNameRoom(false) - 4) / WideBytes) + u".htm"_s);
    QVERIFY(!CheckBbsSetting(e, title));
}

// A name the file system holds but the writer cannot write under (it needs room beside the name
// for its temporary file, and with serial files for the longest serial name): the settings
// dialog refuses it, and the bind fails on it before it makes anything, saying how long a name
// may be; one at the limit binds, and binds again over the file it wrote.
void TestLongNames::namesAtTheWritersLimit_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<qsizetype>("length"); // bytes of the file name, ".htm" included
    QTest::addColumn<bool>("fits");
    const qsizetype max = NameMax();
    const qsizetype room = OutputNameRoom(false);
    const qsizetype serialRoom = OutputNameRoom(true);
    QTest::newRow("at the limit") << false << max - room << true;
    QTest::newRow("one over the limit") << false << max - room + 1 << false;
    QTest::newRow("as long as the system holds") << false << max << false;
    QTest::newRow("serial files, at their limit") << true << max - serialRoom << true;
    QTest::newRow("serial files, one over") << true << max - serialRoom + 1 << false;
}

void TestLongNames::namesAtTheWritersLimit()
{
    SKIP_UNDER_WINE();
    QFETCH(bool, serial);
    QFETCH(qsizetype, length);
    QFETCH(bool, fits);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"in"_s));
    const QString name = Repeat(u"a"_s, length - 4) + u".htm"_s;
    const QString output = dir.filePath(name);
    const qsizetype limit = NameMax() - OutputNameRoom(serial);

    BbsSettingEntries e;
    e.registeredName = u"板"_s;
    e.typeIndex = 0;
    e.inputDirName = dir.filePath(u"in"_s);
    e.outputFileName = output;
    e.makeSerial = serial;
    const std::optional<Refusal> refusal = CheckBbsSetting(e, u"T"_s);
    QCOMPARE(!refusal, fits);
    if (refusal)
        QCOMPARE(refusal->message,
            OutputPathTooLongMessage({ PathLengthProblem::Part::FileName, name, length, limit }));

    Stores stores;
    stores.bbsTypeList = BuiltInTypes();
    const QString aaa = u"AAA! BBS タイプ A"_s;
    BbsRecord board = Board(u"板"_s, u"T"_s, aaa, dir.filePath(u"in"_s), output);
    board.MakeSerial = serial ? u"1"_s : u"0"_s;
    board.SerialMode = u"00"_s;
    board.SerialArticleSize = 1;
    board.OutputArticleSize = 1;
    stores.bbsList.append(board);
    const BbsTypeRecord &type = stores.bbsTypeList.at(*FindBbsType(stores.bbsTypeList, aaa));
    // Serial files numbered from 99,999 on: the next takes the longest name counted for.
    if (serial)
        QVERIFY(WriteBytes(dir.filePath(Repeat(u"a"_s, length - 4) + u"_99998.htm"_s), "x"));
    const auto bindPage = [&](const QStringList &articles) {
        WriteCp932(dir.filePath(u"in/p.htm"_s), Page(type, u"T"_s, articles));
        BindContext ctx;
        const bool ok = BindBoard(ctx, stores, 1, 1);
        return std::pair(ok, ctx.ResultLog);
    };
    const QString newer = Article(aaa, 2, 2, u"新"_s);
    const auto [ok, log] = bindPage({ newer, Article(aaa, 1, 2, u"旧"_s) });
    if (!fits) {
        QVERIFY(!ok);
        QVERIFY2(
            log.startsWith(
                u"板 :\r\n"
                u"　★出力ファイル名が長すぎるため、出力ファイルを作成できません（%1 バイトまで）。\r\n"_s.arg(
                    limit)),
            qPrintable(log));
        QVERIFY(!QFileInfo::exists(output));
        return;
    }
    QVERIFY2(ok, qPrintable(log));
    if (serial)
        QVERIFY(QFileInfo::exists(dir.filePath(Repeat(u"a"_s, length - 4) + u"_99999.htm"_s)));
    const auto [again, againLog] = bindPage({ newer });
    QVERIFY2(again, qPrintable(againLog));
}

// A bbs.lst edited by hand names an output file the system cannot create: the bind says so,
// with the path, instead of reporting an unexpected error.
void TestLongNames::bindSaysTheNameIsTooLong()
{
    SKIP_UNDER_WINE();
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"in"_s));
    Stores stores;
    stores.bbsTypeList = BuiltInTypes();
    const QString aaa = u"AAA! BBS タイプ A"_s;
    const QString output = dir.filePath(Repeat(u"あ"_s, 90) + u".htm"_s);
    stores.bbsList.append(Board(u"板"_s, u"T"_s, aaa, dir.filePath(u"in"_s), output));
    const BbsTypeRecord &type = stores.bbsTypeList.at(*FindBbsType(stores.bbsTypeList, aaa));
    WriteCp932(dir.filePath(u"in/p.htm"_s), Page(type, u"T"_s, { Article(aaa, 1, 2, u"本文"_s) }));

    BindContext ctx;
    QVERIFY(!BindBoard(ctx, stores, 1, 1));
    QCOMPARE(ctx.ResultLog,
        u"板 :\r\n"
        u"　★出力ファイル名が長すぎるため、出力ファイルを作成できません（%1 バイトまで）。\r\n"
        u"　　　　出力ファイル名　："_s.arg(NameMax() - OutputNameRoom(false))
            + output
            + u"\r\n"
              u"　★[ BBS の設定 ] 画面で、短い出力ファイル名を指定してください。\r\n"
              u"　★出力ファイルは更新されませんでした。\r\n"
              u"\r\n"_s);
    QVERIFY(QFileInfo::exists(dir.filePath(u"in/p.htm"_s)));
}

QTEST_MAIN(TestLongNames)
#include "tst_longnames.moc"
