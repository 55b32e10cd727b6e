// The main window driven by objectName: start-up, the list commands, binding, the log window
// and shut-down.

#include "../support/bindsteps.h"
#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <bind/bindlock.h>
#include <cli/clicommands.h>
#include <model/listfiles.h>
#include <ui/forms/mainwindow.h>
#include <ui/logic/mainlistlogic.h>
#include <ui/widgets/programicon.h>
#include <ui/widgets/prompts.h>

#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

// The stored title for the boards that are bound from the copied real pages.
const QString RealTitle = u"あやしいわーるど＠はるな"_s;

// The last line gets its line break too, so results can be joined with + to make a longer file. An
// empty list gives an empty string.
QString Lines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    return text;
}

// A bbs.lst section for a board.
QString Section(const QString &name, const QString &title = QString(), const QString &type = QString(),
    const QString &in = QString(), const QString &out = QString())
{
    // Keys with no value are still written, as "BbsType=" for example. An empty name gives the
    // heading "[]", which deleteBoards uses.
    return Lines({ u'[' + name + u']', u"BbsTitle="_s + title, u"BbsType="_s + type, u"InputDirName="_s + in,
        u"OutputFileName="_s + out, u"Comment="_s, u"MakeSerial=0"_s });
}

// Has to run before the Window is built, because start-up reads the file. Top and left are in
// twips, not pixels.
void WriteSettings(UiHarness &h, int showBindLog, int savePosition = 0, int top = 0, int left = 0)
{
    WriteCp932(h.path(u"varnoke.ini"_s),
        Lines({ u"[Settings]"_s, u"SaveWindowPosition=%1"_s.arg(savePosition), u"WindowTop=%1"_s.arg(top),
            u"WindowLeft=%1"_s.arg(left), u"ShowBindLog=%1"_s.arg(showBindLog), u"LogHistory=10"_s,
            u"DefaultDirectory="_s + h.home.path(), u"AutoDelete=0"_s }));
}

// Copies the real saved pages of board-a into dir.
void CopyRealPages(const QString &dir)
{
    // QFile::copy does not overwrite, so dir must not hold pages of the same names yet.
    QDir().mkpath(dir);
    const QDir pages(fixtures::RealPage(u"board-a"_s));
    // A failed QVERIFY returns from this helper alone: the failure is recorded, but the calling
    // test goes on.
    for (const QString &name : pages.entryList(QDir::Files))
        QVERIFY(QFile::copy(pages.filePath(name), dir + u'/' + name));
}

struct Window
{
    UiHarness &h;
    MainWindow window;

    explicit Window(UiHarness &harness)
        : h(harness)
        , window(harness.context())
    {
        // Start-up comes before show: it reads or creates the files and fills the list, and the
        // window then appears in its final place.
        window.startUp();
        window.show();
    }

    QListView *list() { return window.findChild<QListView *>(u"lstRegisteredBBS"_s); }
    QPushButton *button(const char *name) { return window.findChild<QPushButton *>(QLatin1String(name)); }
    QAction *action(const char *name) { return window.findChild<QAction *>(QLatin1String(name)); }
    QStringList names()
    {
        QStringList n;
        for (int i = 0; i < list()->model()->rowCount(); ++i)
            n << list()->model()->index(i, 0).data().toString();
        return n;
    }
    // A user's click on a row, with Ctrl to add it to the selection.
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QListView *l = list();
        const QRect rect = l->visualRect(l->model()->index(row, 0));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    // bind, setting, delete, up, down, as on and off.
    QString enabling()
    {
        QString s;
        for (const char *name : { "cmdBind", "cmdBbsSetting", "cmdDelete", "cmdUp", "cmdDown" })
            s += button(name)->isEnabled() ? u'1' : u'0';
        for (const char *name : { "mnuBind", "mnuBbsSetting", "mnuDelete" })
            s += action(name)->isEnabled() ? u'1' : u'0';
        return s;
    }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStart();
    void storedPosition_data();
    void storedPosition();
    void selectionEnabling();
    void deleteBoards();
    void deleteCancelledAndWithNoSelection();
    void deleteThatCannotBeStoredIsSaid();
    void moveUpAndDown();
    void settingsChangeMessages();
    void bindFromWindowAsHeadless();
    void logWindowFromMenuOnFreshInstall();
    void logWindowKeepsItsSize();
    void closeWritesTheFiles();
    void closeRefusedDuringBind();
    void bindOutcomeMessages();
    void unreadableListFileIsNotOverwritten_data();
    void unreadableListFileIsNotOverwritten();
    void manual();
    void manualWithoutAViewer();
    void emptyListSaysWhatToDo();
    void desktopOpenerFailureIsSeen_data();
    void desktopOpenerFailureIsSeen();
    void aboutBox();
    void installedManual();
};

void TestMainWindow::initTestCase()
{
    // Sends the writable standard locations to test directories, so a run does not touch the
    // user's own files. Qt Test calls this slot once, before the tests.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(!ProgramIcon().isNull());
}

void TestMainWindow::firstStart()
{
    UiHarness h;
    Window w(h);
    for (const char *name : { "varnoke.ini", "bbs.lst", "type.lst", "bindlog.txt" })
        QVERIFY2(QFileInfo::exists(h.path(QLatin1String(name))), name);
    QCOMPARE(ReadBytes(h.path(u"bbs.lst"_s), "missing"), QByteArray());
    QCOMPARE(ReadBytes(h.path(u"bindlog.txt"_s), "missing"), QByteArray());
    QCOMPARE(ReadBytes(h.path(u"type.lst"_s)), DefaultTypeListFileBytes());
    QCOMPARE(h.stores.bbsTypeList.count(), 4);
    QVERIFY(h.prompts.shown.isEmpty());

    QCOMPARE(w.window.windowTitle(), u"Varnoke for Web BBS"_s);
    QCOMPARE(w.list()->accessibleName(), u"登録されている BBS"_s);
    QCOMPARE(w.list()->model()->rowCount(), 0);
    QCOMPARE(w.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(w.enabling(), u"00000000"_s);
    QVERIFY(!w.window.findChild<QProgressBar *>(u"ProgBar_1"_s)->isVisible());
    // Centred on the screen (give or take the frame), and the first-start file says so.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = w.window.frameGeometry();
    QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 4);
    QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 4);
    QCOMPARE(h.stores.settings.SaveWindowPosition, 1);
    QCOMPARE(h.stores.settings.WindowLeft, qint16(w.window.positionTwips().x()));
}

void TestMainWindow::storedPosition_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stored position used") << 1500 << 3000 << u"stored"_s;
    QTest::newRow("off every screen: centred") << 1500 << 30000 << u"centred"_s;
    // As a position stored at a lower dpi or on a larger screen reads: the title bar shows, the
    // rest would be off the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int tpp = qRound(1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    QTest::newRow("past the bottom-right edge: pulled onto the screen")
        << (screen.bottom() - 60) * tpp << (screen.right() - 100) * tpp << u"on screen"_s;
}

void TestMainWindow::storedPosition()
{
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(QString, expected);
    UiHarness h;
    WriteSettings(h, 0, 1, top, left);
    Window w(h);
    const int tpp = qRound(1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (expected == u"stored") {
        QCOMPARE(w.window.pos(), QPoint(left / tpp, top / tpp));
    } else if (expected == u"centred") {
        QVERIFY(qAbs(w.window.frameGeometry().center().x() - screen.center().x()) <= 4);
    } else {
        // The frame's margins are the window manager's, told only once the window is shown.
        QTRY_VERIFY(screen.contains(w.window.frameGeometry()));
        QVERIFY(w.window.x() < left / tpp && w.window.y() < top / tpp);
    }
}

void TestMainWindow::selectionEnabling()
{
    UiHarness h;
    WriteCp932(h.path(u"bbs.lst"_s), Section(u"A"_s) + Section(u"B"_s) + Section(u"C"_s));
    Window w(h);
    QCOMPARE(w.names(), (QStringList { u"A"_s, u"B"_s, u"C"_s }));
    QCOMPARE(w.enabling(), u"00000000"_s);
    w.click(1);
    QCOMPARE(w.enabling(), u"11111111"_s);
    w.click(0);
    QCOMPARE(w.enabling(), u"11101111"_s);
    w.click(2, Qt::ShiftModifier);
    QCOMPARE(w.list()->selectionModel()->selectedRows().size(), 3);
    QCOMPARE(w.enabling(), u"11110111"_s);
    // The menu's settings change is on for exactly one selected item.
    QMenu *menu = w.window.findChild<QMenu *>(u"mnuListItem"_s);
    emit menu->aboutToShow();
    QVERIFY(!w.action("mnuBbsSetting")->isEnabled());
    w.click(1);
    emit menu->aboutToShow();
    QVERIFY(w.action("mnuBbsSetting")->isEnabled());
}

void TestMainWindow::deleteBoards()
{
    UiHarness h;
    // The second board's name is empty in a hand-edited file: deleting others must keep it.
    WriteCp932(
        h.path(u"bbs.lst"_s), Section(u"A"_s) + Section(QString()) + Section(u"C"_s) + Section(u"D"_s));
    Window w(h);
    w.click(2);
    w.click(3, Qt::ControlModifier);
    w.button("cmdDelete")->click();
    QCOMPARE(h.prompts.shown.size(), 1);
    QCOMPARE(h.prompts.shown[0].text, u"選択した項目をリストから削除してよろしいですか？"_s);
    QCOMPARE(h.prompts.shown[0].caption, u"リストからの削除"_s);
    QVERIFY(h.prompts.shown[0].question);
    QCOMPARE(w.names(), (QStringList { u"A"_s, QString() }));
    QCOMPARE(h.stores.bbsList.count(), 2);
    // The current row (3) is gone: the new last row is selected.
    QCOMPARE(w.list()->currentIndex().row(), 1);
    QCOMPARE(w.list()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(ReadCp932(h.path(u"bbs.lst"_s)), Cp932::Decode(BbsListFileBytes(h.stores.bbsList)));
    BbsList onDisk;
    ReadBbsListText(ReadCp932(h.path(u"bbs.lst"_s)), onDisk);
    QCOMPARE(onDisk.count(), 2);

    // Deleting every board leaves the empty-list state and an empty bbs.lst.
    w.click(0);
    w.click(1, Qt::ShiftModifier);
    w.action("mnuDelete")->trigger();
    QCOMPARE(w.list()->model()->rowCount(), 0);
    QCOMPARE(w.enabling(), u"00000000"_s);
    QCOMPARE(ReadBytes(h.path(u"bbs.lst"_s), "missing"), QByteArray());
}

void TestMainWindow::deleteCancelledAndWithNoSelection()
{
    UiHarness h;
    WriteCp932(h.path(u"bbs.lst"_s), Section(u"A"_s) + Section(u"B"_s));
    Window w(h);
    w.click(1);
    h.prompts.answers = { false };
    w.button("cmdDelete")->click();
    QCOMPARE(w.names(), (QStringList { u"A"_s, u"B"_s }));
    QVERIFY(ReadBytes(h.path(u"bbs.lst"_s)).startsWith("[A]"));

    // OK with nothing selected removes nothing and selects the row at the former current index.
    w.list()->clearSelection();
    QVERIFY(w.list()->selectionModel()->selectedRows().isEmpty());
    QFile::remove(h.path(u"bbs.lst"_s));
    w.button("cmdDelete")->click();
    QCOMPARE(w.names(), (QStringList { u"A"_s, u"B"_s }));
    QCOMPARE(w.list()->currentIndex().row(), 1);
    QVERIFY(w.list()->selectionModel()->isRowSelected(1));
    QCOMPARE(ReadBytes(h.path(u"bbs.lst"_s)), BbsListFileBytes(h.stores.bbsList));
}

// bbs.lst that cannot be written after a delete: the list shows the delete, and a message says
// the file kept the boards.
void TestMainWindow::deleteThatCannotBeStoredIsSaid()
{
    UiHarness h;
    WriteCp932(h.path(u"bbs.lst"_s), Section(u"A"_s) + Section(u"B"_s));
    Window w(h);
    QVERIFY(QFile::remove(h.path(u"bbs.lst"_s)));
    QVERIFY(QDir().mkdir(h.path(u"bbs.lst"_s))); // in its place since the start: no file can go there
    w.click(1);
    w.button("cmdDelete")->click();
    QCOMPARE(w.names(), QStringList { u"A"_s });
    QCOMPARE(h.prompts.shown.size(), 2);
    QCOMPARE(h.prompts.lastText(),
        h.path(u"bbs.lst"_s) + u" を書き込めませんでした（通常のファイルではありません：ディレクトリ）。"_s);
    QVERIFY(QFileInfo(h.path(u"bbs.lst"_s)).isDir());
    QVERIFY(QDir().rmdir(h.path(u"bbs.lst"_s)));
}

void TestMainWindow::moveUpAndDown()
{
    UiHarness h;
    WriteCp932(h.path(u"bbs.lst"_s), Section(u"A"_s) + Section(u"B"_s) + Section(u"C"_s));
    Window w(h);
    w.click(1);
    w.click(2, Qt::ControlModifier);
    w.click(1, Qt::ControlModifier); // B current again, C still selected
    QCOMPARE(w.list()->currentIndex().row(), 1);
    w.button("cmdUp")->click();
    QCOMPARE(w.names(), (QStringList { u"B"_s, u"A"_s, u"C"_s }));
    QCOMPARE(h.stores.bbsList.at(1).RegisteredName, u"B"_s);
    QCOMPARE(w.list()->currentIndex().row(), 0);
    QCOMPARE(w.list()->selectionModel()->selectedRows().size(), 1);
    QVERIFY(!w.button("cmdUp")->isEnabled());
    QVERIFY(w.button("cmdDown")->isEnabled());
    w.button("cmdDown")->click();
    w.button("cmdDown")->click();
    QCOMPARE(w.names(), (QStringList { u"A"_s, u"C"_s, u"B"_s }));
    QCOMPARE(w.list()->currentIndex().row(), 2);
    QVERIFY(!w.button("cmdDown")->isEnabled());
    // Moving writes nothing; bbs.lst follows at its next write.
    QCOMPARE(ReadCp932(h.path(u"bbs.lst"_s)), Section(u"A"_s) + Section(u"B"_s) + Section(u"C"_s));
}

// The command stays on with two rows selected and with none, so the check comes when it is used,
// and each case has its own message.
void TestMainWindow::settingsChangeMessages()
{
    UiHarness h;
    WriteCp932(h.path(u"bbs.lst"_s), Section(u"A"_s) + Section(u"B"_s));
    Window w(h);
    w.click(0);
    w.click(1, Qt::ControlModifier);
    w.button("cmdBbsSetting")->click();
    QCOMPARE(h.prompts.lastText(), u"項目は一つだけ選択してください。"_s);
    w.list()->clearSelection();
    w.action("mnuBbsSetting")->trigger();
    QCOMPARE(h.prompts.lastText(), u"「登録されている BBS」で項目を選択してください"_s);
    QCOMPARE(h.prompts.shown.size(), 2);
}

void TestMainWindow::bindFromWindowAsHeadless()
{
    // The same board in two program directories: one bound from the window, one headless.
    UiHarness h;
    QTemporaryDir headless;
    for (const QString &home : { h.home.path(), headless.path() }) {
        CopyRealPages(home + u"/in"_s);
        WriteCp932(home + u"/bbs.lst"_s,
            Section(u"板"_s, RealTitle, u"AAA! BBS タイプ A"_s, home + u"/in"_s, home + u"/out/log.htm"_s)
                + Section(u"no type"_s, RealTitle, QString(), home + u"/in"_s, home + u"/x.htm"_s));
    }
    WriteSettings(h, 1);
    QFile::copy(h.path(u"varnoke.ini"_s), headless.filePath(u"varnoke.ini"_s));
    QVERIFY(WriteBytes(headless.filePath(u"type.lst"_s), DefaultTypeListFileBytes()));

    Window w(h);
    w.click(0);
    w.click(1, Qt::ControlModifier);
    QString shown;
    bool barVisible = false;
    bool lockFree = false;
    QString storedWhileShown;
    OnNextModal([&](QWidget *modal) {
        QCOMPARE(modal->objectName(), u"frmResultLog"_s);
        QCOMPARE(modal->windowTitle(), u"結合操作ログ"_s);
        shown = modal->findChild<QPlainTextEdit *>(u"txtResultLog"_s)->toPlainText();
        barVisible = w.window.findChild<QProgressBar *>(u"ProgBar_1"_s)->isVisible();
        QVERIFY(w.window.isBinding());
        // A window left open holds up no other bind, and its entry is stored already.
        lockFree = TakeBindLock(h.home.path(), 0).status == BindLockStatus::Held;
        storedWhileShown = ReadCp932(h.path(u"bindlog.txt"_s));
        ClickButton(modal, "cmdOK");
    });
    QVERIFY(PressBindAndWait(w.window));
    QVERIFY(!w.window.isBinding());
    QVERIFY(barVisible);
    QVERIFY(lockFree);
    QCOMPARE(storedWhileShown, ReadCp932(h.path(u"bindlog.txt"_s)));
    QVERIFY(!storedWhileShown.isEmpty());
    QVERIFY(!w.window.findChild<QProgressBar *>(u"ProgBar_1"_s)->isVisible());
    QCOMPARE(h.prompts.shown.size(), 0);

    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    QCOMPARE(RunCli({ u"bind"_s, u"--home"_s, headless.path(), u"--all"_s }, out, err), 1); // "no type" fails
    const QString headlessLog = QString::fromUtf8(out.data());
    QString expectedShown = headlessLog;
    expectedShown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QCOMPARE(shown, expectedShown.replace(headless.path(), h.home.path()));
    QVERIFY(shown.contains(u"　★BBS のタイプが選択されていません。"_s));

    const QByteArray written = ReadBytes(h.path(u"out/log.htm"_s));
    QVERIFY(written.contains(Cp932::Encode(u"三件目の投稿です。")));
    QCOMPARE(written, ReadBytes(headless.filePath(u"out/log.htm"_s)));
    // The stored entry: separator, date line, empty line, then the same result log.
    const QString stored = ReadCp932(h.path(u"bindlog.txt"_s));
    QVERIFY(stored.startsWith(u"------------------------------\r\n"_s));
    QVERIFY(stored.contains(u"\r\n\r\n"_s + QString(headlessLog).replace(headless.path(), h.home.path())));
}

void TestMainWindow::logWindowFromMenuOnFreshInstall()
{
    UiHarness h;
    Window w(h);
    QString shown;
    QWidget *window = nullptr;
    OnNextModal([&](QWidget *modal) {
        window = modal;
        shown = modal->findChild<QPlainTextEdit *>(u"txtResultLog"_s)->toPlainText();
        // The resize rules keep the text box and the button inside the window.
        modal->resize(modal->width() + 100, modal->height() + 50);
        auto *text = modal->findChild<QPlainTextEdit *>(u"txtResultLog"_s);
        auto *ok = modal->findChild<QPushButton *>(u"cmdOK"_s);
        QVERIFY(text->geometry().right() < modal->width());
        QVERIFY(text->geometry().bottom() < ok->geometry().top());
        QVERIFY(ok->geometry().bottom() < modal->height());
        QVERIFY(qAbs(ok->geometry().center().x() - modal->width() / 2) <= 1);
        ClickButton(modal, "cmdOK");
    });
    w.action("mnuBindLog")->trigger();
    QVERIFY(window);
    QCOMPARE(shown, u"ログは記録されていません。"_s);
}

// The log window opens again at the size the user gave it, and at every size its text box ends
// below a whole line, the button whole beneath it. The lines begin below the document's margin,
// so the box shows nothing of the next line only when it ends right below the last whole one.
void TestMainWindow::logWindowKeepsItsSize()
{
    UiHarness h;
    WriteCp932(h.path(u"bindlog.txt"_s), Lines(QStringList(40, u"　★出力ファイルを新規に作成しました。"_s)));
    Window w(h);
    const auto wholeLines = [](QWidget *modal) {
        auto *text = modal->findChild<QPlainTextEdit *>(u"txtResultLog"_s);
        auto *ok = modal->findChild<QPushButton *>(u"cmdOK"_s);
        const int lines = text->viewport()->height() - int(text->document()->documentMargin());
        return lines > 0 && lines % text->fontMetrics().lineSpacing() == 0
            && text->geometry().bottom() < ok->geometry().top() && ok->geometry().bottom() < modal->height();
    };
    QSize given;
    bool whole = true;
    OnNextModal([&](QWidget *modal) {
        for (int more = 0; more < 40; more += 7) {
            modal->resize(modal->width() + 11, modal->minimumHeight() + 3 * more);
            whole = whole && wholeLines(modal);
        }
        given = modal->size();
        ClickButton(modal, "cmdOK");
    });
    w.action("mnuBindLog")->trigger();
    QVERIFY(whole);
    QSize reopened;
    OnNextModal([&](QWidget *modal) {
        reopened = modal->size();
        whole = wholeLines(modal);
        ClickButton(modal, "cmdOK");
    });
    w.action("mnuBindLog")->trigger();
    QCOMPARE(reopened, given);
    QVERIFY(whole);
}

void TestMainWindow::closeWritesTheFiles()
{
    UiHarness h;
    WriteCp932(h.path(u"bbs.lst"_s), Section(u"A"_s) + Section(u"B"_s));
    {
        Window w(h);
        w.click(1);
        // Moves B above A in memory only. The file starts with [B] later because closing writes
        // the new order.
        w.button("cmdUp")->click();
        // Set straight in the stores, with no dialog involved, to show that closing writes the
        // whole settings record.
        h.stores.settings.PassWord = u"kept"_s;
        w.window.move(150, 120);
        // The files are removed so that finding them again proves that the close wrote them, and
        // not start-up.
        for (const char *name : { "varnoke.ini", "bbs.lst", "type.lst" })
            QFile::remove(h.path(QLatin1String(name)));
        QVERIFY(w.window.close()); // as the close box does
        QCOMPARE(ReadBytes(h.path(u"bbs.lst"_s)), BbsListFileBytes(h.stores.bbsList));
        QVERIFY(ReadCp932(h.path(u"bbs.lst"_s)).startsWith(u"[B]"_s));
        QCOMPARE(ReadBytes(h.path(u"type.lst"_s)), TypeListFileBytes(h.stores.bbsTypeList));
        const QString ini = ReadCp932(h.path(u"varnoke.ini"_s));
        const int tpp = qRound(1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        // At 96 dots per inch the top is 120 * 15 = 1800 twips, and the left below is 150 * 15 =
        // 2250.
        QVERIFY(ini.contains(u"WindowTop=%1\r\n"_s.arg(120 * tpp)));
        QVERIFY(ini.contains(u"WindowLeft=%1\r\n"_s.arg(150 * tpp)));
        QVERIFY(ini.contains(u"PassWord=kept"_s));
    }
    // The exit button and the menu item close the same way.
    UiHarness h2;
    Window w2(h2);
    // One file is enough as a marker here: if it is back after the click, the button went through
    // the same shut-down.
    QFile::remove(h2.path(u"type.lst"_s));
    w2.button("cmdExit")->click();
    QVERIFY(!w2.window.isVisible());
    QVERIFY(QFileInfo::exists(h2.path(u"type.lst"_s)));
}

void TestMainWindow::closeRefusedDuringBind()
{
    UiHarness h;
    CopyRealPages(h.path(u"in"_s));
    WriteCp932(h.path(u"bbs.lst"_s),
        Section(u"板"_s, RealTitle, u"AAA! BBS タイプ A"_s, h.path(u"in"_s), h.path(u"log.htm"_s)));
    WriteSettings(h, 1);
    Window w(h);
    w.click(0);
    bool stillOpen = false;
    bool clicksDropped = false;
    OnNextModal([&](QWidget *modal) {
        QFile::remove(h.path(u"type.lst"_s));
        w.window.close();
        stillOpen = w.window.isVisible();
        // Nothing was written: the shut-down did not run.
        QVERIFY(!QFileInfo::exists(h.path(u"type.lst"_s)));
        // A click on the main window meanwhile is dropped, not kept for later.
        QTest::mouseClick(w.button("cmdDelete"), Qt::LeftButton);
        clicksDropped = h.prompts.shown.isEmpty();
        ClickButton(modal, "cmdOK");
    });
    QVERIFY(PressBindAndWait(w.window));
    QVERIFY(stillOpen);
    QVERIFY(clicksDropped);
    QCoreApplication::processEvents();
    QVERIFY(h.prompts.shown.isEmpty());
    // Closing works again once the bind is over.
    QVERIFY(w.window.close());
    QVERIFY(QFileInfo::exists(h.path(u"type.lst"_s)));
}

// The lock file or the bind log blocked by a directory: each is told in a box naming the file.
void TestMainWindow::bindOutcomeMessages()
{
    UiHarness h;
    WriteSettings(h, 0);
    WriteCp932(h.path(u"bbs.lst"_s), Section(u"A"_s));
    Window w(h);
    w.click(0);
    QVERIFY(QDir().mkdir(h.path(u"varnoke.lock"_s)));
    QVERIFY(PressBindAndWait(w.window));
    QCOMPARE(h.prompts.shown.size(), 1);
    QVERIFY(h.prompts.lastText().contains(u"ロックファイル"_s));
    QVERIFY(h.prompts.lastText().contains(h.path(u"varnoke.lock"_s)));
    QCOMPARE(h.prompts.shown[0].caption, QString()); // the program's title

    QVERIFY(QDir().rmdir(h.path(u"varnoke.lock"_s)));
    QVERIFY(QFile::remove(h.path(u"bindlog.txt"_s)));
    QVERIFY(QDir().mkdir(h.path(u"bindlog.txt"_s)));
    h.prompts.clear();
    QVERIFY(PressBindAndWait(w.window));
    QCOMPARE(h.prompts.shown.size(), 1);
    QVERIFY(h.prompts.lastText().startsWith(u"結合操作ログを保存できませんでした。"_s));
    QVERIFY(h.prompts.lastText().contains(u"bindlog.txt"_s));
}

void TestMainWindow::unreadableListFileIsNotOverwritten_data()
{
    QTest::addColumn<QByteArray>("bbsList"); // null: a directory stands in its place
    QTest::newRow("a directory") << QByteArray();
    // As an editor saves it: read as Shift-JIS it would lose its boards, written back for good.
    QTest::newRow("saved in UTF-16") << QByteArray("\xFF\xFE[\0a\0]\0\r\0\n\0", 10);
}

void TestMainWindow::unreadableListFileIsNotOverwritten()
{
    QFETCH(QByteArray, bbsList);
    UiHarness h;
    // It exists but cannot be read as a list file.
    if (bbsList.isNull())
        QVERIFY(QDir().mkdir(h.path(u"bbs.lst"_s)));
    else
        QVERIFY(WriteBytes(h.path(u"bbs.lst"_s), bbsList));
    {
        Window w(h);
        QCOMPARE(h.prompts.shown.size(), 1);
        QVERIFY(h.prompts.lastText().contains(u"bbs.lst"_s));
        h.prompts.clear();
        for (const char *name : { "varnoke.ini", "type.lst" })
            QFile::remove(h.path(QLatin1String(name)));
        w.window.close();
        if (bbsList.isNull())
            QVERIFY(QFileInfo(h.path(u"bbs.lst"_s)).isDir());
        else
            QCOMPARE(ReadBytes(h.path(u"bbs.lst"_s)), bbsList);
        QVERIFY(h.prompts.lastText().contains(u"bbs.lst"_s));
        // The files that were read are written as usual.
        QVERIFY(QFileInfo(h.path(u"varnoke.ini"_s)).isFile());
        QVERIFY(QFileInfo(h.path(u"type.lst"_s)).isFile());
    }
}

void TestMainWindow::manual()
{
    UiHarness h;
    Window w(h);
    w.action("mnuManual")->trigger();
    QCOMPARE(h.prompts.shown.size(), 1);
    QCOMPARE(h.prompts.lastText(), u"取扱説明書ファイル ( varnoke.txt ) が見つかりません。"_s);
    QCOMPARE(h.prompts.shown[0].icon, MessageIcon::Exclamation);
    // The file is created after start-up, so the second trigger shows that the manual is looked
    // for each time and not once at the start.
    QVERIFY(WriteBytes(h.path(u"varnoke.txt"_s), "manual"));
    w.action("mnuManual")->trigger();
    // The harness records the path it is asked to open. The list holds this one entry because the
    // first attempt found no file and opened nothing.
    QCOMPARE(h.prompts.opened, QStringList { h.path(u"varnoke.txt"_s) });
}

void TestMainWindow::manualWithoutAViewer()
{
    UiHarness h;
    Window w(h);
    QVERIFY(WriteBytes(h.path(u"varnoke.txt"_s), "manual"));
    // The harness still records the request but reports that no viewer started, so one opened
    // entry and one message are expected together.
    h.prompts.viewerStarts = false;
    w.action("mnuManual")->trigger();
    QCOMPARE(h.prompts.opened.size(), 1);
    QCOMPARE(h.prompts.shown.size(), 1);
    // The message is built from the path that was tried, so the user can find the file by hand.
    QCOMPARE(h.prompts.lastText(), ManualNotOpenedMessage(h.prompts.opened.first()));
    QVERIFY(h.prompts.lastText().contains(h.prompts.opened.first()));
    QCOMPARE(h.prompts.shown[0].icon, MessageIcon::Exclamation);
}

// A first start shows how to register a board over the empty list, named for the bus by its label.
void TestMainWindow::emptyListSaysWhatToDo()
{
    UiHarness h;
    Window w(h);
    auto *hint = w.window.findChild<QLabel *>(u"lblEmptyListHint"_s);
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QString::fromUtf8(EmptyListHint));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(w.list())->text(QAccessible::Name), u"登録されている BBS"_s);
    h.stores.bbsList.append(BbsRecord());
    h.stores.bbsList.last().RegisteredName = u"板"_s;
    w.window.appendRow(u"板"_s);
    QVERIFY(!hint->isVisible());
    h.stores.bbsList.removeAt(h.stores.bbsList.count());
    w.window.removeLastRow();
    QVERIFY(hint->isVisible());
}

void TestMainWindow::desktopOpenerFailureIsSeen_data()
{
    QTest::addColumn<QString>("opener"); // the xdg-open found on PATH; empty: none
    QTest::addColumn<bool>("failed");
    QTest::newRow("opener that shows the file") << u"exit 0"_s << false;
    QTest::newRow("opener that finds no program for it") << u"exit 3"_s << true;
    QTest::newRow("opener that dies") << u"kill -9 $$"_s << true;
    QTest::newRow("no opener at all") << QString() << true;
}

// The real opener, with a stand-in xdg-open first on PATH: its exit status decides, and the path
// reaches it as a file URL.
void TestMainWindow::desktopOpenerFailureIsSeen()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    QSKIP("the desktop opener is xdg-open only on free desktops");
#else
    QFETCH(QString, opener);
    QFETCH(bool, failed);
    QTemporaryDir bin;
    const QString args = bin.filePath(u"args"_s);
    if (!opener.isEmpty()) {
        const QString script = bin.filePath(u"xdg-open"_s);
        QVERIFY(WriteBytes(script, u"#!/bin/sh\necho \"$@\" > '%1'\n%2\n"_s.arg(args, opener).toUtf8()));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    QWidget window;
    WidgetPrompts prompts;
    int told = 0;
    prompts.openInViewer(&window, bin.filePath(u"-a file.txt"_s), [&told] { ++told; });
    qputenv("PATH", path);
    const auto ended = [&window] { return window.findChildren<QProcess *>().isEmpty(); };
    QVERIFY(QTest::qWaitFor(ended));
    QCOMPARE(told, failed ? 1 : 0);
    if (!opener.isEmpty())
        QCOMPARE(ReadBytes(args).trimmed(), QUrl::fromLocalFile(bin.filePath(u"-a file.txt"_s)).toEncoded());
#endif
}

void TestMainWindow::aboutBox()
{
    UiHarness h;
    Window w(h);
    bool thanksShown = false;
    // Set up before the trigger at the end, which runs the About box and blocks until it closes.
    OnNextModal([&](QWidget *about) {
        QCOMPARE(about->windowTitle(), u"About"_s);
        // The project's version, set once in the build.
        QCOMPARE(about->findChild<QLabel *>(u"lblVersion"_s)->text(),
            u"Version "_s + QLatin1String(VARNOKE_VERSION));
        auto *url = about->findChild<QLineEdit *>(u"txtURL"_s);
        QVERIFY(url->isReadOnly());
        QVERIFY(about->findChild<QLineEdit *>(u"txtEmailAddress"_s)->text().isEmpty());
        // Part of the address, or Ctrl+Shift+C: no thanks.
        url->setSelection(0, 2);
        // Only two characters are selected here, so this copy must not count as copying the
        // address.
        QTest::keyClick(url, Qt::Key_C, Qt::ControlModifier);
        url->selectAll();
        QTest::keyClick(url, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        // A thank-you box would be the active modal window by now, so both copies so far had no
        // such effect.
        QCOMPARE(QApplication::activeModalWidget(), about);
        // Set up only now, after the copies that should open nothing. The About pointer is
        // captured by value because it is the outer handler's parameter.
        OnNextModal([&, about](QWidget *thanks) {
            QCOMPARE(thanks->windowTitle(), u"ありがとうございます"_s);
            thanksShown = true;
            ClickButton(thanks, "cmdOK");
        });
        // The whole address with plain Ctrl+C opens the thank-you box. The handler above presses
        // its button while this call is still running.
        QTest::keyClick(url, Qt::Key_C, Qt::ControlModifier);
    });
    // The trigger returns once the About box is closed: the thank-you box's O K closed both.
    w.action("mnuAbout")->trigger();
    QVERIFY(thanksShown);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// A fresh install has no manual in the program directory: the installed one opens.
void TestMainWindow::installedManual()
{
#ifdef Q_OS_WIN
    QSKIP("the data folders looked in are XDG's; on Windows the manual lies beside the program");
#endif
    QTemporaryDir data;
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()));
    const QString installed = data.filePath(QCoreApplication::applicationName() + u"/varnoke.txt"_s);
    QVERIFY(QDir().mkpath(QFileInfo(installed).path()));
    QVERIFY(WriteBytes(installed, "manual"));

    UiHarness h;
    Window w(h);
    w.action("mnuManual")->trigger();
    qputenv("XDG_DATA_DIRS", dataDirs);
    QVERIFY(h.prompts.shown.isEmpty());
    QCOMPARE(h.prompts.opened, QStringList { installed });
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
