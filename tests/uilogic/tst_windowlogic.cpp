// The main window's plain logic: placement, the list commands, the log window's text.

#include <ui/logic/boardfiles.h>
#include <ui/logic/boardlistmodel.h>
#include <ui/logic/mainlistlogic.h>
#include <ui/logic/placement.h>
#include <ui/logic/resultlogtext.h>
#include <ui/logic/textchecks.h>

#include "../support/defaultboard.h"
#include "../support/testfiles.h"

#include <model/cp932.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

class TestWindowLogic : public QObject
{
    Q_OBJECT

private slots:
    void twipsPerPixel_data();
    void twipsPerPixel();
    void placement_data();
    void placement();
    void centring();
    void storedPositionVisible_data();
    void storedPositionVisible();
    void storedPlacement_data();
    void storedPlacement();
    void enabling();
    void removeBoards();
    void boardListModel();
    void rowAfterDelete_data();
    void rowAfterDelete();
    void moveBoards();
    void leadingBytes_data();
    void leadingBytes();
    void logWindowText();
    void textChecks();
    void lookAlikes_data();
    void lookAlikes();
    void lookAlikesInPaths();
    void boardFileToOpen_data();
    void boardFileToOpen();
    void droppedFolders();
};

// A twip is 1/1440 inch, so the expected value is 1440 divided by the dpi: 1440 / 96 = 15, and
// 1440 / 192 = 7.5, which must come out as 8, not be cut to 7.
void TestWindowLogic::twipsPerPixel_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("twips");
    QTest::newRow("96 dpi") << 96.0 << 15;
    QTest::newRow("144 dpi") << 144.0 << 10;
    QTest::newRow("120 dpi") << 120.0 << 12;
    QTest::newRow("192 dpi rounds 7.5 up") << 192.0 << 8;
}

void TestWindowLogic::twipsPerPixel()
{
    // QFETCH looks a column up by the variable's name and type, so both must match the addColumn
    // call in the data slot.
    QFETCH(double, dpi);
    QFETCH(int, twips);
    QCOMPARE(TwipsPerPixel(dpi), twips);
}

void TestWindowLogic::placement_data()
{
    QTest::addColumn<QPoint>("opener");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<int>("twipsPerPixel");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1280, 800);
    Q_UNUSED(screen);
    // 600 and 800 twips: 40 and 53 pixels at 96 dpi, 60 and 80 at 144 dpi.
    QTest::newRow("below and right at 96 dpi")
        << QPoint(100, 100) << QSize(300, 200) << 15 << QPoint(153, 140);
    QTest::newRow("below and right at 144 dpi")
        << QPoint(100, 100) << QSize(300, 200) << 10 << QPoint(180, 160);
    QTest::newRow("pulled up to the bottom edge")
        << QPoint(100, 700) << QSize(300, 200) << 15 << QPoint(153, 600);
    QTest::newRow("pulled left to the right edge")
        << QPoint(1100, 100) << QSize(300, 200) << 15 << QPoint(980, 140);
    QTest::newRow("both, in the corner") << QPoint(1200, 780) << QSize(300, 200) << 15 << QPoint(980, 600);
    // Pulled back no further than the screen's top and left edges: the title bar stays on it.
    QTest::newRow("taller than the screen") << QPoint(0, 0) << QSize(300, 900) << 15 << QPoint(53, 0);
    QTest::newRow("wider than the screen") << QPoint(400, 0) << QSize(1400, 200) << 15 << QPoint(0, 40);
}

void TestWindowLogic::placement()
{
    QFETCH(QPoint, opener);
    QFETCH(QSize, dialog);
    QFETCH(int, twipsPerPixel);
    QFETCH(QPoint, expected);
    QCOMPARE(PlaceBelowRightOf(opener, dialog, QRect(0, 0, 1280, 800), twipsPerPixel), expected);
    // A second screen to the right: its own edges count.
    QCOMPARE(PlaceBelowRightOf(opener + QPoint(1280, 0), dialog, QRect(1280, 0, 1280, 800), twipsPerPixel),
        expected + QPoint(1280, 0));
}

void TestWindowLogic::centring()
{
    // Half the difference in size is added to the outer corner: 100 + (400 - 200) / 2 = 200 across
    // and 100 + (300 - 100) / 2 = 200 down.
    QCOMPARE(CentreOn(QRect(100, 100, 400, 300), QSize(200, 100)), QPoint(200, 200));
    // Odd differences lose their half pixel: (1280 - 415) / 2 = 432.5 gives 432, and (800 - 215) /
    // 2 = 292.5 gives 292.
    QCOMPARE(CentreOnScreen(QRect(0, 0, 1280, 800), QSize(415, 215)), QPoint(432, 292));
}

void TestWindowLogic::storedPositionVisible_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<bool>("visible");
    QTest::newRow("on the screen") << QRect(100, 100, 400, 200) << true;
    // Only the 80 pixels from 1200 to 1280 are on the screen, and that is enough to count as
    // visible.
    QTest::newRow("partly off the right edge") << QRect(1200, 100, 400, 200) << true;
    QTest::newRow("on a monitor since unplugged") << QRect(1400, 100, 400, 200) << false;
    // The window is 200 high and starts at -300, so it ends above the screen's top edge and no
    // part of it shows.
    QTest::newRow("title bar above the screen") << QRect(100, -300, 400, 200) << false;
    QTest::newRow("below the screen") << QRect(100, 900, 400, 200) << false;
}

void TestWindowLogic::storedPositionVisible()
{
    QFETCH(QRect, window);
    QFETCH(bool, visible);
    QCOMPARE(PositionIsVisible(window, { QRect(0, 0, 1280, 800) }), visible);
}

void TestWindowLogic::storedPlacement_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QPoint>("expected");
    const QList<QRect> one { QRect(0, 0, 1280, 800) };
    const QList<QRect> two { QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080) };
    const QSize w(415, 215);
    QTest::newRow("on the screen: as stored") << one << QRect(QPoint(100, 100), w) << QPoint(100, 100);
    QTest::newRow("against the corner: as stored") << one << QRect(QPoint(865, 585), w) << QPoint(865, 585);
    // 700, 450 stored at 96 dpi (15 twips a pixel) read at 144 dpi (10) is 1050, 675.
    QTest::newRow("stored at 96 dpi, read at 144") << one << QRect(QPoint(1050, 675), w) << QPoint(865, 585);
    QTest::newRow("above the top edge") << one << QRect(QPoint(100, -10), w) << QPoint(100, 0);
    QTest::newRow("left of the left edge") << one << QRect(QPoint(-200, 100), w) << QPoint(0, 100);
    QTest::newRow("from a larger screen, out of sight: centred")
        << one << QRect(QPoint(1400, 100), w) << QPoint(432, 292);
    QTest::newRow("mostly on the second screen: kept on it")
        << two << QRect(QPoint(1200, 900), w) << QPoint(1280, 865);
    QTest::newRow("larger than the screen") << one << QRect(10, 10, 1500, 900) << QPoint(0, 0);
}

// A window opened at a stored position ends wholly on a screen.
void TestWindowLogic::storedPlacement()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, stored);
    QFETCH(QPoint, expected);
    QCOMPARE(PlaceAtStoredPosition(stored, screens, screens.first()), expected);
}

// The first argument is the zero-based selected row and the second the number of rows. Moving up
// needs a row above and moving down a row below, so a single board allows neither, and an empty
// list gives the default value with nothing selected to act on.
void TestWindowLogic::enabling()
{
    QCOMPARE(EnablingForSelection(0, 0), ListCommandEnabling {});
    const ListCommandEnabling first = EnablingForSelection(0, 3);
    QVERIFY(first.bind && first.setting && first.remove && !first.up && first.down);
    const ListCommandEnabling middle = EnablingForSelection(1, 3);
    QVERIFY(middle.up && middle.down);
    const ListCommandEnabling last = EnablingForSelection(2, 3);
    QVERIFY(last.up && !last.down);
    const ListCommandEnabling only = EnablingForSelection(0, 1);
    QVERIFY(only.bind && !only.up && !only.down);
    // The argument is the number of selected boards; only exactly one leads to Open.
    QCOMPARE(ChooseSettingsChange(0), SettingsChangeChoice::NoneSelected);
    QCOMPARE(ChooseSettingsChange(1), SettingsChangeChoice::Open);
    QCOMPARE(ChooseSettingsChange(2), SettingsChangeChoice::SeveralSelected);
}

// The list's model reads the store and follows each change it is told of, as Qt's model
// checker requires.
void TestWindowLogic::boardListModel()
{
    BbsList list;
    for (const char *name : { "A", "B", "C" })
        list.append(DefaultBoard(QString::fromUtf8(name)));
    BoardListModel model(list);
    QAbstractItemModelTester checker(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto names = [&model] {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.index(row).data().toString();
        return shown;
    };
    QCOMPARE(names(), (QStringList { u"A"_s, u"B"_s, u"C"_s }));
    QCOMPARE(model.index(1).data(Qt::AccessibleTextRole).toString(), u"B"_s);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    list.at(2).RegisteredName = u"Bee"_s;
    model.renamed(1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    list.append(DefaultBoard(u"D"_s));
    model.appended();
    QCOMPARE(names(), (QStringList { u"A"_s, u"Bee"_s, u"C"_s, u"D"_s }));
    list.removeAt(list.count());
    model.removedLast();
    RemoveBoards(list, { 0, 2 });
    model.reload();
    QCOMPARE(names(), QStringList { u"Bee"_s });
}

// Rows passed to RemoveBoards count from 0, while BbsList::at counts from 1. Rows 3 and 0 are "D"
// and "A", so the unnamed board and "C" remain as items 1 and 2. The rows come unsorted and with 3
// twice: the repeat must not remove a further board, nor may removing one row shift which board
// another row means.
void TestWindowLogic::removeBoards()
{
    BbsList list;
    for (const char *name : { "A", "", "C", "D" })
        list.append(DefaultBoard(QString::fromUtf8(name)));
    // A board whose name was empty before and is not selected stays.
    RemoveBoards(list, { 3, 0, 3 });
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.at(1).RegisteredName, QString());
    QCOMPARE(list.at(2).RegisteredName, u"C"_s);
    // An empty selection leaves the list untouched.
    RemoveBoards(list, {});
    QCOMPARE(list.count(), 2);
}

// The count is the number of rows left after the deletion. A remembered row past the end falls
// back to the last one, 3 of 3 giving 2, and so does -1 when rows remain; -1 comes back only for
// an empty list.
void TestWindowLogic::rowAfterDelete_data()
{
    QTest::addColumn<int>("remembered");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::newRow("the remembered row still exists") << 1 << 3 << 1;
    QTest::newRow("the last row was deleted") << 3 << 3 << 2;
    QTest::newRow("every row deleted") << 0 << 0 << -1;
    QTest::newRow("no current row") << -1 << 2 << 1;
}

void TestWindowLogic::rowAfterDelete()
{
    QFETCH(int, remembered);
    QFETCH(int, count);
    QFETCH(int, row);
    QCOMPARE(RowAfterDelete(remembered, count), row);
}

// The move functions take and return zero-based rows, returning the board's new row or -1 if it
// cannot move, whereas at() counts from 1. The order goes from A B C to B A C, then to B C A; the
// checks run on the same list, so their order matters.
void TestWindowLogic::moveBoards()
{
    BbsList list;
    for (const char *name : { "A", "B", "C" })
        list.append(DefaultBoard(QString::fromUtf8(name)));
    QCOMPARE(MoveBoardUp(list, 1), 0);
    QCOMPARE(list.at(1).RegisteredName, u"B"_s);
    QCOMPARE(list.at(2).RegisteredName, u"A"_s);
    QCOMPARE(MoveBoardUp(list, 0), -1);
    QCOMPARE(MoveBoardDown(list, 1), 2);
    QCOMPARE(list.at(3).RegisteredName, u"A"_s);
    QCOMPARE(MoveBoardDown(list, 2), -1);
}

void TestWindowLogic::leadingBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short text whole") << u"abc"_s << 5 << u"abc"_s;
    QTest::newRow("single-byte cut") << u"abcdef"_s << 4 << u"abcd"_s;
    QTest::newRow("double-byte character fits exactly") << u"aあい"_s << 3 << u"aあ"_s;
    // "a" takes one byte and each kana two: "aあ" is 3 bytes and "い" would end at byte 5, past the
    // cap of 4, so the result is one byte shorter than allowed.
    QTest::newRow("double-byte character cut in half is left out") << u"aあい"_s << 4 << u"aあ"_s;
    QTest::newRow("half-width kana count one") << u"ｱｲｳ"_s << 2 << u"ｱｲ"_s;
}

void TestWindowLogic::leadingBytes()
{
    QFETCH(QString, text);
    QFETCH(int, cap);
    QFETCH(QString, shown);
    QCOMPARE(LeadingCp932Bytes(text, cap), shown);
}

// With false as first argument the given text is returned as it is; with true the text comes from
// bindlog.txt in the folder. A missing file and an empty one give different messages, so the
// missing case has to be checked before the file is first written.
void TestWindowLogic::logWindowText()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(u"bindlog.txt"_s);
    QCOMPARE(ResultLogWindowText(false, u"board :\r\n"_s, dir.path()), u"board :\r\n"_s);
    QCOMPARE(ResultLogWindowText(true, QString(), dir.path()), QString::fromUtf8(LogReadFailedText));
    QVERIFY(WriteBytes(log, QByteArray()));
    QCOMPARE(ResultLogWindowText(true, QString(), dir.path()), QString::fromUtf8(NoLogRecordedText));
    // Over the cap: the first 32768 bytes, never half a character.
    const QString big = u"a"_s + QString(20000, QChar(u'あ'));
    QVERIFY(WriteBytes(log, Cp932::Encode(big)));
    const QString shown = ResultLogWindowText(true, QString(), dir.path());
    // The file holds 1 + 2 * 20000 = 40001 bytes. After the "a", 16383 kana reach byte 32767 and
    // the next would end at 32769, so the cut falls one byte below the cap.
    QCOMPARE(Cp932::ByteLength(shown), 32767);
    QVERIFY(big.startsWith(shown));
}

// The Refuse functions return an optional message that is empty when the text is acceptable. The
// second argument is the field's label, which the message quotes in 「」 brackets.
void TestWindowLogic::textChecks()
{
    QVERIFY(!RefuseUnstorable(u"日本語の板①"_s, u"登録名"_s));
    const auto refused = RefuseUnstorable(u"/home/josé/logs"_s, u"出力ファイル名"_s);
    QVERIFY(refused);
    QVERIFY(refused->contains(u"「出力ファイル名」"_s));
    QVERIFY(RefuseLineBreak(u"a\nb"_s, u"登録名"_s));
    QVERIFY(RefuseLineBreak(u"a\rb"_s, u"登録名"_s));
    QVERIFY(!RefuseLineBreak(u"[a]"_s, u"登録名"_s));
    QVERIFY(RefuseBackspace(u"<hr>\b"_s, u"記事間の区切り"_s));
    // A lone "\n" becomes "\r\n", but an existing "\r\n" must not turn into "\r\r\n".
    QCOMPARE(BoxTextToRecord(u"a\nb\r\nc"_s), u"a\r\nb\r\nc"_s);
    QCOMPARE(RecordTextToBox(u"a\r\nb"_s), u"a\nb"_s);
}

void TestWindowLogic::lookAlikes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QByteArray>("bytes"); // the kept character in CP932
    QTest::newRow("wave dash") << u"\u301C"_s << u"\uFF5E"_s << QByteArray("\x81\x60");
    QTest::newRow("minus sign") << u"\u2212"_s << u"\uFF0D"_s << QByteArray("\x81\x7C");
    QTest::newRow("double vertical line") << u"\u2016"_s << u"\u2225"_s << QByteArray("\x81\x61");
    QTest::newRow("em dash") << u"\u2014"_s << u"\u2015"_s << QByteArray("\x81\x5C");
    QTest::newRow("cent sign") << u"\u00A2"_s << u"\uFFE0"_s << QByteArray("\x81\x91");
    QTest::newRow("pound sign") << u"\u00A3"_s << u"\uFFE1"_s << QByteArray("\x81\x92");
    QTest::newRow("not sign") << u"\u00AC"_s << u"\uFFE2"_s << QByteArray("\x81\xCA");
}

// Each look-alike is refused as typed and kept, in its CP932 form, once folded.
void TestWindowLogic::lookAlikes()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QByteArray, bytes);
    QVERIFY(RefuseUnstorable(typed, u"登録名"_s));
    // The character appears twice, with an ordinary kana between, to show that folding does not
    // stop at the first match and leaves neighbouring text alone.
    const QString folded = FoldLookAlikes(u"a"_s + typed + u"あ"_s + typed);
    QCOMPARE(folded, u"a"_s + kept + u"あ"_s + kept);
    QVERIFY(!RefuseUnstorable(folded, u"登録名"_s));
    // The bytes 82 A0 are "あ" in CP932.
    QCOMPARE(Cp932::Encode(folded), "a" + bytes + "\x82\xA0" + bytes);
    // Its CP932 form and characters that CP932 cannot hold at all stay as they are.
    QCOMPARE(FoldLookAlikes(kept + u"é☃"_s), kept + u"é☃"_s);
}

// A path is folded unless that would take it off a file or folder that exists as typed.
void TestWindowLogic::lookAlikesInPaths()
{
    QTemporaryDir dir;
    const QString typed = dir.filePath(u"log\u301C2000"_s);
    const QString kept = dir.filePath(u"log\uFF5E2000"_s);
    // Neither exists: folded, so the new folder or file gets the name CP932 can keep.
    QCOMPARE(FoldLookAlikesInPath(typed + u"/out\u2212.htm"_s), kept + u"/out\uFF0D.htm"_s);
    // The folder exists in its CP932 form (copied from elsewhere, say): folded onto it.
    QVERIFY(QDir().mkdir(kept));
    QCOMPARE(FoldLookAlikesInPath(typed), kept);
    // The page itself does not exist; the folder above it, present in its folded form, is what the
    // path must lead to.
    QCOMPARE(FoldLookAlikesInPath(typed + u"/new.htm"_s), kept + u"/new.htm"_s);
    // It exists as typed (made on this system): left as typed, for the storable check to refuse.
    QVERIFY(QDir().rmdir(kept));
    // The folded folder was removed first, so that only the typed spelling exists on disk.
    QVERIFY(QDir().mkdir(typed));
    QCOMPARE(FoldLookAlikesInPath(typed), typed);
    // Folding would turn this into a path under a folder that does not exist, so an existing
    // parent is enough to keep the typed spelling even for a new file.
    QCOMPARE(FoldLookAlikesInPath(typed + u"/new.htm"_s), typed + u"/new.htm"_s);
    QVERIFY(RefuseUnstorable(FoldLookAlikesInPath(typed), u"入力元"_s));
}

void TestWindowLogic::boardFileToOpen_data()
{
    QTest::addColumn<bool>("output"); // the output file, else the input folder
    QTest::addColumn<QString>("path"); // in a folder holding "log.htm" and the folder "in"
    QTest::addColumn<QString>("refusal"); // %1: the path; empty when it is opened
    QTest::newRow("output file") << true << u"log.htm"_s << QString();
    QTest::newRow("output file never written")
        << true << u"new.htm"_s << u"出力ファイル %1 が見つかりません。"_s;
    // Existence alone is not enough: a folder under the output name is refused like a missing
    // file, and a file given as input folder likewise.
    QTest::newRow("output file is a folder") << true << u"in"_s << u"出力ファイル %1 が見つかりません。"_s;
    QTest::newRow("no output file name") << true << QString() << u"出力ファイル名が設定されていません。"_s;
    QTest::newRow("input folder") << false << u"in"_s << QString();
    QTest::newRow("input folder gone") << false << u"gone"_s << u"入力フォルダ %1 が見つかりません。"_s;
    QTest::newRow("input folder is a file")
        << false << u"log.htm"_s << u"入力フォルダ %1 が見つかりません。"_s;
    QTest::newRow("no input folder") << false << QString() << u"入力フォルダが設定されていません。"_s;
}

void TestWindowLogic::boardFileToOpen()
{
    QFETCH(bool, output);
    QFETCH(QString, path);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath(u"log.htm"_s), "<title>T</title>"));
    QVERIFY(QDir(dir.path()).mkdir(u"in"_s));
    // An empty name must stay empty to test the unset case; joined to the temporary folder it
    // would give a path that is not empty.
    const QString full = path.isEmpty() ? QString() : dir.filePath(path);
    BbsRecord board;
    (output ? board.OutputFileName : board.InputDirName) = full;
    const BoardFileToOpen choice
        = ChooseBoardFileToOpen(board, output ? BoardFileKind::OutputFile : BoardFileKind::InputFolder);
    if (refusal.isEmpty()) {
        QCOMPARE(choice.refusal, std::nullopt);
        QCOMPARE(choice.path, full);
    } else {
        // The messages for an unset name have no %1, and QString::arg warns when there is no
        // marker to replace, so they are compared as they stand.
        QCOMPARE(choice.refusal, refusal.contains(u"%1"_s) ? refusal.arg(full) : refusal);
        QVERIFY(choice.path.isEmpty());
    }
}

// Each folder once, in drop order; a page stands for its folder, a name in "/" for the root.
void TestWindowLogic::droppedFolders()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"a/b"_s));
    const QString a = dir.filePath(u"a"_s);
    // The first two entries both give a, the next two both give a/b, and the empty path gives
    // nothing. The pages are never created, so a name that is not an existing folder is taken as a
    // file in its parent.
    QCOMPARE(FoldersOfDroppedPaths({ a + u'/', a + u"/p.htm"_s, a + u"/b"_s, a + u"/b/q.htm"_s, QString() }),
        (QStringList { a, a + u"/b"_s }));
    // The root must stay "/"; stripping its slash as for a + '/' would leave an empty path.
    QCOMPARE(FoldersOfDroppedPaths({ u"/vmlinuz-none.htm"_s }), QStringList { u"/"_s });
    QCOMPARE(SeveralFoldersDroppedMessage(a, 3),
        u"3 個のフォルダがドロップされました。最初のフォルダを登録します。\r\n\r\n"_s + a);
}

QTEST_GUILESS_MAIN(TestWindowLogic)
#include "tst_windowlogic.moc"
