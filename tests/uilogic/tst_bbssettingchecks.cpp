// The checks and stores of the BBS settings dialog, and its type delete rules.

#include "../support/defaultboard.h"
#include "../support/testfiles.h"

#include <model/cp932.h>
#include <model/textcodec.h>
#include <ui/logic/bbssettingchecks.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(PathStyle)

using namespace Qt::Literals::StringLiterals;

using fixtures::WriteBytes;
using fixtures::WriteCp932;

class TestBbsSettingChecks : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test and before each data row, so the files are fresh even if a
    // row has changed them.
    void init();
    void checks_data();
    void checks();
    void unreadableOutputFile();
    void outputCharacters_data();
    void outputCharacters();
    void store_data();
    void store();
    void typeUsers();
    void comboIndexAfterDelete_data();
    void comboIndexAfterDelete();
    void pageEncoding_data();
    void pageEncoding();

private:
    // Entries that CheckBbsSetting accepts as they are. A test changes one of them, so a refusal
    // can only come from that change.
    BbsSettingEntries valid() const;

    // Lives as long as the test object and removes the directory with its files at the end.
    QTemporaryDir m_dir;
};

void TestBbsSettingChecks::init()
{
    // The title is broken by a line end. Joined without a separator it reads "BoardOne", the title
    // the checks pass in.
    WriteCp932(m_dir.filePath(u"same.htm"_s), u"<html>\r\n<title>Board\r\nOne</title>x"_s);
    WriteCp932(m_dir.filePath(u"other.htm"_s), u"<title>Other</title>"_s);
    // Both this file and the untitled one contain the text BoardOne, but neither has it in a
    // closed title element, so finding the bare text is not enough.
    WriteCp932(m_dir.filePath(u"open.htm"_s), u"<title>BoardOne"_s);
    WriteCp932(m_dir.filePath(u"untitled.htm"_s), u"<p>BoardOne</p>"_s);
    QVERIFY(WriteBytes(m_dir.filePath(u"empty.htm"_s), QByteArray()));
}

BbsSettingEntries TestBbsSettingChecks::valid() const
{
    BbsSettingEntries e;
    e.registeredName = u"Board"_s;
    e.typeIndex = 0;
    e.inputDirName = m_dir.path();
    // No file of this name is made, so the valid entries involve no title check.
    e.outputFileName = m_dir.filePath(u"new.html"_s);
    e.comment = u"line 1\r\nline 2"_s;
    return e;
}

void TestBbsSettingChecks::checks_data()
{
    // One row changes one field. The value is text for all fields: a number for the type index,
    // and a leading "@" for a name in the test directory.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // how the refusal begins; empty: accepted
    QTest::addColumn<QString>("control");
    const QString out = u"txtOutputFileName"_s;
    const QString title = QString::fromUtf8(TitleMismatchMessage);
    // clang-format off
    QTest::newRow("all entries fine") << "" << "" << "" << "";
    QTest::newRow("empty name") << "name" << "" << EmptyNameMessage << "txtRegisteredName";
    // Only a name of length zero is refused; a single space is accepted.
    QTest::newRow("blank name is not empty") << "name" << " " << "" << "";
    QTest::newRow("name with a line break") << "name" << "a\nb" << "「登録名」には改行" << "txtRegisteredName";
    QTest::newRow("name CP932 cannot hold") << "name" << "café" << "「登録名」に、保存できない" << "txtRegisteredName";
    // -1 is the index a combo box reports when nothing is chosen.
    QTest::newRow("no type chosen") << "type" << "-1" << NoTypeMessage << "cboType";
    QTest::newRow("empty input directory") << "input" << "" << EmptyInputDirectoryMessage << "txtInputDirName";
    QTest::newRow("input directory CP932 cannot hold") << "input" << "/tmp/é" << "「入力元" << "txtInputDirName";
    QTest::newRow("missing input directory") << "input" << "/no/such/dir" << MissingInputDirectoryMessage << "txtInputDirName";
    // The path exists but is a file: the check asks for existence, not for a directory.
    QTest::newRow("input path of a file passes") << "input" << "@same.htm" << "" << "";
    QTest::newRow("empty output file") << "output" << "" << EmptyOutputFileMessage << out;
    QTest::newRow("output file CP932 cannot hold") << "output" << "/tmp/é.htm" << "「出力ファイル名」に、保存できない" << out;
    // The colon is the seventh character here. In the second place, as after a drive letter, it
    // would pass.
    QTest::newRow("colon from the third character") << "output" << "/tmp/a:b.htm" << InvalidOutputCharactersMessage << out;
    QTest::newRow("comment CP932 cannot hold") << "comment" << "naïve ☃" << "「コメント」に、保存できない" << "txtComment";
    QTest::newRow("existing output of another title") << "output" << "@other.htm" << title << out;
    QTest::newRow("existing output with an unclosed title") << "output" << "@open.htm" << title << out;
    QTest::newRow("existing output without a title") << "output" << "@untitled.htm" << title << out;
    // "Board", a line end and "One" are read as "BoardOne", which equals the expected title.
    QTest::newRow("title over lines joined without separator") << "output" << "@same.htm" << "" << "";
    // A file without content has no title either, yet it is accepted, unlike the untitled page
    // above.
    QTest::newRow("empty output file is not read") << "output" << "@empty.htm" << "" << "";
    // With nothing after the "@", the value becomes the path of the test directory itself.
    QTest::newRow("a directory is not an output file") << "output" << "@" << "" << "";
    // clang-format on
}

void TestBbsSettingChecks::checks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, control);
    // "@name" stands for the file of that name in the fixture directory.
    if (value.startsWith(u'@'))
        value = QDir(m_dir.path()).filePath(value.mid(1));
    // A row with an empty field name matches none of the branches and so tests the valid entries
    // unchanged.
    BbsSettingEntries e = valid();
    if (field == u"name")
        e.registeredName = value;
    else if (field == u"type")
        e.typeIndex = value.toInt();
    else if (field == u"input")
        e.inputDirName = value;
    else if (field == u"output")
        e.outputFileName = value;
    else if (field == u"comment")
        e.comment = value;

    const std::optional<Refusal> refusal = CheckBbsSetting(e, u"BoardOne"_s);
    if (message.isEmpty()) {
        QVERIFY2(!refusal, qPrintable(refusal ? refusal->message : QString()));
        return;
    }
    // Has to come before the refusal is dereferenced, as the optional may be empty. The message is
    // then compared by its beginning, since some rows give only the first words.
    QVERIFY(refusal);
    QVERIFY2(refusal->message.startsWith(message), qPrintable(refusal->message));
    QCOMPARE(refusal->control, control);
}

void TestBbsSettingChecks::unreadableOutputFile()
{
    // A file that exists with a length but cannot be opened: one without read permission, or
    // where permissions do not hold (root), a write-only attribute of the kernel.
    QString path = m_dir.filePath(u"locked.htm"_s);
    // The title is the expected one, so the file would be accepted if it could be read. The
    // refusal can then only come from the failed opening.
    WriteCp932(path, u"<title>BoardOne</title>"_s);
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    // If the file opens in spite of its permissions, the kernel's attribute takes its place. The
    // QFile lives only for the if statement and is closed after it.
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        path = u"/sys/bus/pci/rescan"_s;
    // Skips in two cases: the path can still be opened, or there is no such file on this system.
    if (QFile file(path); file.open(QIODevice::ReadOnly) || !QFileInfo(path).isFile())
        QSKIP("no unreadable file can be made here");

    BbsSettingEntries e = valid();
    e.outputFileName = path;
    const std::optional<Refusal> refusal = CheckBbsSetting(e, u"BoardOne"_s);
    QVERIFY(refusal);
    // Compared in full, including the path and the reason in brackets.
    QCOMPARE(refusal->message,
        u"出力ファイル %1 を読み込めませんでした（ファイルを開けませんでした）。\r\n"
        "別の出力ファイル名を指定するか、ファイルを確認してください。"_s.arg(path));
    QCOMPARE(refusal->control, u"txtOutputFileName"_s);
}

void TestBbsSettingChecks::outputCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<PathStyle>("style");
    const auto onUnix = PathStyle::Unix;
    const auto onWindows = PathStyle::Windows;
    // clang-format off
    QTest::newRow("colon second passes") << "C:/logs/a.htm" << false << onUnix;
    QTest::newRow("bar in the first two places passes") << "||a.htm" << false << onUnix;
    QTest::newRow("slash is the separator here") << "/home/u/a.htm" << false << onUnix;
    QTest::newRow("backslash in a directory's name passes") << "/home/u\\v/a.htm" << false << onUnix;
    QTest::newRow("backslash inside the file name") << "/home/u\\a.htm" << true << onUnix;
    QTest::newRow("windows: backslashes") << "Z:\\tmp\\garden.html" << false << onWindows;
    QTest::newRow("windows: slashes, as the picker gives") << "C:/Users/u/garden.html" << false << onWindows;
    QTest::newRow("windows: mixed") << "C:\\Users/u\\garden.html" << false << onWindows;
    QTest::newRow("windows: UNC") << "\\\\server\\share\\garden.html" << false << onWindows;
    QTest::newRow("windows: long path") << "\\\\?\\C:\\bbs\\garden.html" << false << onWindows;
    QTest::newRow("windows: colon past the drive") << "C:\\bbs\\a:b.html" << true << onWindows;
    QTest::newRow("windows: question mark past the prefix") << "\\\\?\\C:\\a?.html" << true << onWindows;
    // clang-format on
    for (const char c : QByteArray(":,;*?\"<>|")) {
        QTest::addRow("'%c' from the third place", c) << u"/a"_s + QLatin1Char(c) << true << onUnix;
        QTest::addRow("windows: '%c' from the third place", c)
            << u"\\a"_s + QLatin1Char(c) << true << onWindows;
    }
}

void TestBbsSettingChecks::outputCharacters()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QFETCH(PathStyle, style);
    QCOMPARE(HasInvalidOutputCharacters(name, style), refused);
}

// The preference becomes 1 for the extension .html in any case and 0 otherwise. The bare name
// "html" has the letters but no dot before them, so it gives 0.
void TestBbsSettingChecks::store_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<qint16>("preference");
    QTest::newRow("renamed, html in capitals") << "New name"
                                               << "/o/a.HTML" << true << qint16(1);
    QTest::newRow("same name, htm") << "Old name"
                                    << "/o/a.htm" << false << qint16(0);
    QTest::newRow("short name is not html") << "Old name"
                                            << "html" << false << qint16(0);
}

void TestBbsSettingChecks::store()
{
    QFETCH(QString, name);
    QFETCH(QString, output);
    QFETCH(bool, renamed);
    QFETCH(qint16, preference);
    Stores stores;
    // Neither 0 nor 1, so a preference that was left unset would show in each row.
    stores.settings.ExtensionPreference = 7;
    BbsTypeRecord first, second;
    first.TypeName = u"first"_s;
    second.TypeName = u"second"_s;
    stores.bbsTypeList.append(first);
    stores.bbsTypeList.append(second);
    BbsRecord board = fixtures::DefaultBoard(u"Old name"_s);
    // The title and the serial mode have no counterpart in the entries filled in below, so they
    // must come through the store unchanged.
    board.BbsTitle = u"Title"_s;
    board.SerialMode = u"11"_s;
    // Put first so that the edited board is number 2 and a store into the wrong place would be
    // noticed.
    stores.bbsList.append(fixtures::DefaultBoard(u"Other"_s));
    stores.bbsList.append(board);

    BbsSettingEntries e;
    e.registeredName = name;
    // The type index counts from zero, as in the combo, so 1 means the second type. The board
    // number 2 passed below counts from one.
    e.typeIndex = 1;
    e.inputDirName = u"/in"_s;
    e.outputFileName = output;
    e.makeSerial = true;
    e.comment = u"a\r\nb"_s;
    // The return value tells whether the registered name changed: true for "New name", false when
    // "Old name" is stored again.
    QCOMPARE(StoreBbsSetting(e, stores, 2), renamed);

    // Starts from the old record and changes just the fields that come from the entries. Comparing
    // whole records then also proves that the other fields were kept.
    BbsRecord expected = board;
    expected.RegisteredName = name;
    expected.BbsType = u"second"_s;
    expected.InputDirName = u"/in"_s;
    expected.OutputFileName = output;
    expected.MakeSerial = u"1"_s;
    expected.Comment = u"a\r\nb"_s;
    QCOMPARE(stores.bbsList[2], expected);
    QCOMPARE(stores.bbsList[1], fixtures::DefaultBoard(u"Other"_s));
    QCOMPARE(stores.settings.ExtensionPreference, preference);

    // A second store on the same board shows that the flag is also cleared: true is kept as "1",
    // false as "0".
    e.makeSerial = false;
    StoreBbsSetting(e, stores, 2);
    QCOMPARE(stores.bbsList[2].MakeSerial, u"0"_s);
}

// Users are found by exact type name and listed in board order. "TCUP" differs from "tcup" in
// case, so D is not among them.
void TestBbsSettingChecks::typeUsers()
{
    BbsList boards;
    for (const auto &[name, type] :
        { std::pair { "A", "tcup" }, { "B", "other" }, { "C", "tcup" }, { "D", "TCUP" } }) {
        BbsRecord b;
        b.RegisteredName = QString::fromUtf8(name);
        b.BbsType = QString::fromUtf8(type);
        boards.append(b);
    }
    const QStringList users = TypeUsers(boards, u"tcup"_s);
    QCOMPARE(users, (QStringList { u"A"_s, u"C"_s }));
    // Each user stands on a line of its own, indented by one full-width space.
    QCOMPARE(TypeInUseMessage(users),
        u"選択されている BBS タイプは、以下の BBS が使用しています。\r\n\r\n"
        "　A\r\n　C\r\n\r\n\r\nまだ使用されている BBS タイプは削除できません。"_s);
    QVERIFY(TypeUsers(boards, u"none"_s).isEmpty());
}

// The count is the number of entries left after the deletion. Deleting index 1 of four leaves 3
// and selects 1; deleting index 3 leaves 3 and falls back to 2; deleting the only entry leaves 0
// and gives -1, no selection.
void TestBbsSettingChecks::comboIndexAfterDelete_data()
{
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::newRow("second of four: the former third") << 1 << 3 << 1;
    QTest::newRow("last: the new last") << 3 << 3 << 2;
    QTest::newRow("only one: none") << 0 << 0 << -1;
}

void TestBbsSettingChecks::comboIndexAfterDelete()
{
    QFETCH(int, deleted);
    QFETCH(int, count);
    QFETCH(int, selected);
    QCOMPARE(ComboIndexAfterDelete(deleted, count), selected);
}

// The title check reads an existing output file in the encoding chosen; a value no encoding
// stands for is refused at the encoding's drop-down list; the choice is stored.
void TestBbsSettingChecks::pageEncoding_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("message"); // how the refusal begins; empty: accepted
    QTest::addColumn<QString>("control");
    // The title has to be Japanese: plain ASCII has the same bytes in all three encodings, and
    // then no row could fail.
    const QString page = u"<html><head><title>掲示板</title></head>\r\n<body>本文</body>\r\n"_s;
    const QByteArray utf8 = CodecFor(TextEncoding::Utf8).encode(page);
    const QByteArray euc = CodecFor(TextEncoding::EucJp).encode(page);
    const QString mismatch = QString::fromUtf8(TitleMismatchMessage);
    const QString out = u"txtOutputFileName"_s;
    // An empty encoding name stands for Shift_JIS, as the rows without a name show.
    QTest::newRow("UTF-8 output read in UTF-8") << utf8 << u"UTF-8"_s << QString() << QString();
    QTest::newRow("UTF-8 output read in Shift_JIS") << utf8 << QString() << mismatch << out;
    QTest::newRow("UTF-8 output read in EUC-JP") << utf8 << u"EUC-JP"_s << mismatch << out;
    QTest::newRow("EUC-JP output read in EUC-JP") << euc << u"EUC-JP"_s << QString() << QString();
    QTest::newRow("CP932 output read in Shift_JIS")
        << Cp932::Encode(page) << QString() << QString() << QString();
    QTest::newRow("CP932 output read in UTF-8") << Cp932::Encode(page) << u"UTF-8"_s << mismatch << out;
    // The refusal points at the encoding's list and not at the output file, although the file does
    // not match either way.
    QTest::newRow("an encoding the program does not know")
        << utf8 << u"ISO-2022-JP"_s << u"文字コード「ISO-2022-JP」は扱えません。"_s << u"cboPageEncoding"_s;
}

void TestBbsSettingChecks::pageEncoding()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, encoding);
    QFETCH(QString, message);
    QFETCH(QString, control);
    BbsSettingEntries e = valid();
    e.outputFileName = m_dir.filePath(u"encoded.htm"_s);
    // Written anew for each row, replacing the bytes of the row before.
    QVERIFY(WriteBytes(e.outputFileName, output));
    e.pageEncoding = encoding;
    const std::optional<Refusal> refusal = CheckBbsSetting(e, u"掲示板"_s);
    if (message.isEmpty()) {
        QVERIFY2(!refusal, qPrintable(refusal ? refusal->message : QString()));
        // The title check is also called on its own and must agree with the full check. Rows with
        // a refusal skip this, as theirs may come from the encoding itself.
        QVERIFY(!CheckOutputTitle(e.outputFileName, u"掲示板"_s, encoding));
    } else {
        QVERIFY(refusal);
        QVERIFY2(refusal->message.startsWith(message), qPrintable(refusal->message));
        QCOMPARE(refusal->control, control);
    }

    Stores stores;
    // One type is enough, since valid() chooses type index 0. Without it the store would have no
    // type to look up.
    stores.bbsTypeList.append(BbsTypeRecord());
    stores.bbsList.append(fixtures::DefaultBoard(u"Board"_s));
    // Runs for the refused rows too: storing does not repeat the checks, so even the unknown
    // encoding name is kept as given.
    StoreBbsSetting(e, stores, 1);
    QCOMPARE(stores.bbsList[1].PageEncoding, encoding);
}

// Needs only a QCoreApplication, as the logic under test uses no widgets; it runs without a
// display.
QTEST_GUILESS_MAIN(TestBbsSettingChecks)
#include "tst_bbssettingchecks.moc"
