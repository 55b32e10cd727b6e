// The main window's own commands beyond the list: cancelling a bind, a folder dropped from the
// file manager, and opening a board's output file and input folder.

#include "../support/bindfixtures.h"
#include "../support/bindsteps.h"
#include "../support/modalsteps.h"
#include "../support/uiharness.h"

#include <bind/bindlock.h>
#include <model/listfiles.h>
#include <ui/forms/mainwindow.h>
#include <ui/logic/mainlistlogic.h>

#include <QAccessible>
#include <QAction>
#include <QDropEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

const QString Aaa = u"AAA! BBS タイプ A"_s;
const QString StoppedLine = u"　★中止しました。出力ファイルは更新されていません。"_s;

// A program directory with two boards of saved pages ("in1", "in2"); the first has an output file.
struct Fixture
{
    UiHarness h;
    std::unique_ptr<MainWindow> window;

    Fixture()
    {
        h.stores.bbsTypeList = BuiltInTypes();
        const BbsTypeRecord &type = h.stores.bbsTypeList.at(*FindBbsType(h.stores.bbsTypeList, Aaa));
        BbsList boards;
        for (int k = 1; k <= 2; ++k) {
            QDir().mkdir(h.path(u"in%1"_s.arg(k)));
            boards.append(Board(
                u"板%1"_s.arg(k), u"T"_s, Aaa, h.path(u"in%1"_s.arg(k)), h.path(u"out%1.htm"_s.arg(k))));
            WriteCp932(h.path(u"in%1/p.htm"_s.arg(k)), Page(type, u"T"_s, { Article(Aaa, 2, 1, u"new"_s) }));
        }
        WriteCp932(h.path(u"out1.htm"_s), Page(type, u"T"_s, { Article(Aaa, 1, 1, u"old"_s) }));
        if (!WriteDefaultTypeListFile(h.home.path()) || !WriteBbsListFile(h.home.path(), boards)
            || !WriteProgramFile(h.home.path(), QString::fromLatin1(SettingsFileName),
                "[Settings]\r\nShowBindLog=1\r\nLogHistory=10\r\n"))
            qFatal("cannot set up the program directory");
        window = std::make_unique<MainWindow>(h.context());
        window->startUp();
        window->show();
    }

    QListView *list() const { return Child<QListView>(window.get(), "lstRegisteredBBS"); }
    QAction *action(const char *name) const { return Child<QAction>(window.get(), name); }
    void selectOnly(int row) { window->makeCurrent(row); }
};

// A drop of these local paths (or URLs) on the main window, as the file manager makes it.
bool Drop(QWidget *window, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(window->width() / 2.0, window->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

QList<QUrl> Local(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

} // namespace

class TestMainWindowCommands : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { CancelModalSteps(); }
    void cancelWhileBinding_data();
    void cancelWhileBinding();
    void controlsGreyWhileBinding();
    void quitWhileBinding();
    void deleteKeys();
    void altLReachesListThenMenu();
    void dropStartsRegistration_data();
    void dropStartsRegistration();
    void dropOfNothingLocalIsRefused();
    void openBoardFiles();
    void listContextMenu();
};

void TestMainWindowCommands::cancelWhileBinding_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click on 中止") << u"click"_s;
    QTest::newRow("Esc") << u"esc"_s;
    QTest::newRow("Space on the focused 中止") << u"space"_s;
}

// The bind waits for a lock the test holds; meanwhile 中止 is pressed. Both boards are then left
// as they were, the log shown says so and is stored, and the button goes again.
void TestMainWindowCommands::cancelWhileBinding()
{
    QFETCH(QString, how);
    Fixture f;
    const QByteArray outputBefore = ReadBytes(f.h.path(u"out1.htm"_s));
    f.window->makeCurrent(0);
    f.list()->selectionModel()->select(f.list()->model()->index(1, 0), QItemSelectionModel::Select);
    auto *cancel = Child<QPushButton>(f.window.get(), "cmdCancelBind");
    QCOMPARE(cancel->text(), u"中止"_s);
    QVERIFY(!cancel->isVisible());

    BindLock held = TakeBindLock(f.h.home.path(), 0);
    QCOMPARE(held.status, BindLockStatus::Held);
    bool shownWhileBinding = false;
    bool taken = false;
    QTimer::singleShot(0, [&] {
        shownWhileBinding = f.window->isBinding() && cancel->isVisible() && cancel->isEnabled();
        if (how == u"click")
            QTest::mouseClick(cancel, Qt::LeftButton);
        else if (how == u"esc")
            QTest::keyClick(f.list(), Qt::Key_Escape);
        else
            QTest::keyClick(f.window->focusWidget(), Qt::Key_Space);
        taken = !cancel->isEnabled();
        held.lock.reset();
    });
    QString shown;
    OnModal(u"frmResultLog"_s, [&](QWidget *log) {
        shown = Child<QPlainTextEdit>(log, "txtResultLog")->toPlainText();
        ClickButton(log, "cmdOK");
    });
    QVERIFY(PressBindAndWait(*f.window));

    QVERIFY(shownWhileBinding);
    QVERIFY(taken);
    QVERIFY(!f.window->isBinding());
    QVERIFY(!cancel->isVisible());
    QCOMPARE(shown, u"板1 :\n"_s + StoppedLine + u"\n\n板2 :\n"_s + StoppedLine + u"\n\n"_s);
    QVERIFY(f.h.prompts.shown.isEmpty());
    QCOMPARE(ReadBytes(f.h.path(u"out1.htm"_s)), outputBefore);
    QVERIFY(!QFileInfo::exists(f.h.path(u"out2.htm"_s)));
    QVERIFY(ReadCp932(f.h.path(u"bindlog.txt"_s)).contains(u"板2 :\r\n"_s + StoppedLine));

    // The next bind runs to its end: nothing of the cancel is left over.
    OnModal(u"frmResultLog"_s, [&](QWidget *log) {
        shown = Child<QPlainTextEdit>(log, "txtResultLog")->toPlainText();
        ClickButton(log, "cmdOK");
    });
    QVERIFY(PressBindAndWait(*f.window));
    QVERIFY2(!shown.contains(StoppedLine), qPrintable(shown));
    QVERIFY(ReadCp932(f.h.path(u"out2.htm"_s)).contains(u"new"_s));
}

// What can be used in the window, by objectName: its controls and every menu and menu item.
QStringList LiveControls(MainWindow *window)
{
    QStringList live;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->objectName().isEmpty() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus)
            live << widget->objectName();
    }
    for (const QAction *menu : window->menuBar()->actions()) {
        if (menu->isEnabled())
            live << menu->menu()->objectName();
        for (const QAction *item : menu->menu()->actions()) {
            if (item->isEnabled() && !item->isSeparator())
                live << item->objectName();
        }
    }
    live.sort();
    return live;
}

// The bind runs while the window's event loop goes on: 結合 returns at once. Meanwhile 中止 is
// the only control that can be used, and everything else looks so (and says so to assistive
// tools); afterwards each control is as it was.
void TestMainWindowCommands::controlsGreyWhileBinding()
{
    Fixture f;
    f.selectOnly(1);
    const QStringList before = LiveControls(f.window.get());
    QVERIFY(before.contains(u"cmdBind"_s) && before.contains(u"mnuExit"_s) && !before.contains(u"cmdDown"_s));

    BindLock held = TakeBindLock(f.h.home.path(), 0); // the bind waits for it
    QCOMPARE(held.status, BindLockStatus::Held);
    QSignalSpy ended(f.window.get(), &MainWindow::bindFinished);
    ClickButton(f.window.get(), "cmdBind");
    QVERIFY(f.window->isBinding());
    QCOMPARE(LiveControls(f.window.get()), QStringList { u"cmdCancelBind"_s });
    auto *bind = Child<QPushButton>(f.window.get(), "cmdBind");
    QVERIFY(QAccessible::queryAccessibleInterface(bind)->state().disabled);
    // A menu opened meanwhile gives nothing back.
    emit Child<QMenu>(f.window.get(), "mnuListItem")->aboutToShow();
    QCOMPARE(LiveControls(f.window.get()), QStringList { u"cmdCancelBind"_s });

    OnModal(u"frmResultLog"_s, [&](QWidget *log) { ClickButton(log, "cmdOK"); });
    held.lock.reset();
    QVERIFY(!ended.isEmpty() || ended.wait(60000));
    QVERIFY(!f.window->isBinding());
    QCOMPARE(LiveControls(f.window.get()), before);
}

// The program ending while a bind runs lets the bind run to its end, shows nothing, and then
// writes the program's files.
void TestMainWindowCommands::quitWhileBinding()
{
    Fixture f;
    f.selectOnly(1);
    QFile::remove(f.h.path(u"type.lst"_s));
    ClickButton(f.window.get(), "cmdBind");
    QVERIFY(f.window->isBinding());
    QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    QVERIFY(!f.window->isBinding());
    QVERIFY(ReadCp932(f.h.path(u"out2.htm"_s)).contains(u"new"_s));
    QVERIFY(ReadCp932(f.h.path(u"bindlog.txt"_s)).contains(u"板2 :"_s));
    QVERIFY(QFileInfo::exists(f.h.path(u"type.lst"_s))); // the shut-down ran after the bind
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.h.prompts.shown.isEmpty());
}

// Alt+D presses 削  除 (D), and Delete on the list does the same: both ask first.
void TestMainWindowCommands::deleteKeys()
{
    Fixture f;
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto *remove = Child<QPushButton>(f.window.get(), "cmdDelete");
    QCOMPARE(remove->text(), u"削  除 (&D)"_s);
    f.list()->setFocus();
    QTest::keyClick(f.list(), Qt::Key_Delete); // the empty-list state: the button is off
    QVERIFY(f.h.prompts.shown.isEmpty());

    f.selectOnly(0);
    Child<QPushButton>(f.window.get(), "cmdNew")->setFocus();
    f.h.prompts.answers = { false };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(f.h.prompts.texts(), QStringList { QString::fromUtf8(DeleteQuestion) }); // a click shown
    QCOMPARE(f.h.stores.bbsList.count(), 2); // cancelled

    f.list()->setFocus();
    f.h.prompts.answers = { true };
    QTest::keyClick(f.list(), Qt::Key_Delete);
    QCOMPARE(f.h.prompts.shown.size(), 2);
    QCOMPARE(f.h.prompts.shown.last().caption, QString::fromUtf8(DeleteCaption));
    QCOMPARE(f.h.stores.bbsList.count(), 1);
    QCOMPARE(f.h.stores.bbsList.at(1).RegisteredName, u"板2"_s);
}

// The list's label and the list menu share Alt+L: from elsewhere it reaches the list, and from
// the list (where the focus is at the start) it opens the menu, every time.
void TestMainWindowCommands::altLReachesListThenMenu()
{
    Fixture f;
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto *menu = Child<QMenu>(f.window.get(), "mnuListItem");
    for (int round = 0; round < 2; ++round) {
        f.list()->setFocus();
        QTest::keyClick(f.list(), Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        Child<QPushButton>(f.window.get(), "cmdNew")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), f.list());
        QVERIFY(!QApplication::activePopupWidget());
    }
}

void TestMainWindowCommands::dropStartsRegistration_data()
{
    QTest::addColumn<QStringList>("dropped"); // names in the program directory
    QTest::addColumn<QString>("registered"); // the folder frmNew scans
    QTest::addColumn<bool>("toldOfSeveral");
    QTest::newRow("a folder") << QStringList { u"in2"_s } << u"in2"_s << false;
    QTest::newRow("saved pages stand for their folder")
        << QStringList { u"in2/p.htm"_s, u"in2/q.htm"_s } << u"in2"_s << false;
    QTest::newRow("several folders: the first") << QStringList { u"in2"_s, u"in1"_s } << u"in2"_s << true;
    QTest::newRow("a folder and a page in another")
        << QStringList { u"in2"_s, u"in1/p.htm"_s } << u"in2"_s << true;
}

// frmNew opens with the folder in its box and has scanned it already: the title list is up.
void TestMainWindowCommands::dropStartsRegistration()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, registered);
    QFETCH(bool, toldOfSeveral);
    Fixture f;
    WriteCp932(f.h.path(u"in2/q.htm"_s), u"<title>Other</title>"_s);
    QStringList paths;
    for (const QString &name : dropped)
        paths << f.h.path(name);

    QString boxText;
    QStringList titles;
    OnModal(u"frmTitleList"_s, [&](QWidget *list) {
        boxText = Child<QLineEdit>(list->parentWidget(), "txtInputDirName")->text();
        auto *lst = Child<QListWidget>(list, "lstBbsTitle");
        for (int i = 0; i < lst->count(); ++i)
            titles << lst->item(i)->text();
        ClickButton(list, "cmdCancel");
        OnModal(u"frmNew"_s, [](QWidget *dialog) { ClickButton(dialog, "cmdCancel"); });
    });
    // Should a dialog not come up as expected, the test fails instead of waiting for ever.
    QTimer guard;
    guard.setInterval(5000);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start();
    QVERIFY(Drop(f.window.get(), Local(paths)));
    QTRY_COMPARE(boxText, f.h.path(registered));
    QCOMPARE(titles, (QStringList { u"Other"_s, u"T"_s }));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    if (toldOfSeveral) {
        QCOMPARE(f.h.prompts.shown.size(), 1);
        QVERIFY(f.h.prompts.lastText().contains(f.h.path(registered)));
        QVERIFY(f.h.prompts.lastText().startsWith(u"2 個のフォルダがドロップされました。"_s));
    } else {
        QVERIFY(f.h.prompts.shown.isEmpty());
    }
    QCOMPARE(f.h.stores.bbsList.count(), 2); // cancelled: nothing registered
}

// Links from a browser and plain text are not folders: the drag is refused and nothing opens.
void TestMainWindowCommands::dropOfNothingLocalIsRefused()
{
    Fixture f;
    QVERIFY(!Drop(f.window.get(), { QUrl(u"https://example.com/bbs/"_s) }));
    QVERIFY(!Drop(f.window.get(), {}));
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.h.prompts.shown.isEmpty());
}

// The two items open the current board's output file and input folder through the desktop, and
// name what is missing instead.
void TestMainWindowCommands::openBoardFiles()
{
    Fixture f;
    QAction *output = f.action("mnuOpenOutputFile");
    QAction *input = f.action("mnuOpenInputFolder");
    QCOMPARE(output->text(), u"出力ファイルを開く(&O)"_s);
    QCOMPARE(input->text(), u"入力フォルダを開く(&I)"_s);
    QVERIFY(!output->isEnabled() && !input->isEnabled()); // the empty-list state

    f.selectOnly(0);
    QVERIFY(output->isEnabled() && input->isEnabled());
    output->trigger();
    input->trigger();
    QCOMPARE(f.h.prompts.opened, (QStringList { f.h.path(u"out1.htm"_s), f.h.path(u"in1"_s) }));
    QVERIFY(f.h.prompts.shown.isEmpty());

    // Board 2 was never bound; then its input folder goes.
    f.selectOnly(1);
    output->trigger();
    QCOMPARE(f.h.prompts.lastText(), u"出力ファイル %1 が見つかりません。"_s.arg(f.h.path(u"out2.htm"_s)));
    QVERIFY(QDir(f.h.path(u"in2"_s)).removeRecursively());
    input->trigger();
    QCOMPARE(f.h.prompts.lastText(), u"入力フォルダ %1 が見つかりません。"_s.arg(f.h.path(u"in2"_s)));
    QCOMPARE(f.h.prompts.opened.size(), 2);

    // Several selected: one board is asked for, as for the settings change.
    f.list()->selectionModel()->select(f.list()->model()->index(0, 0), QItemSelectionModel::Select);
    input->trigger();
    QCOMPARE(f.h.prompts.lastText(), u"項目は一つだけ選択してください。"_s);
    QCOMPARE(f.h.prompts.opened.size(), 2);
}

// The list's context menu is the list menu, its items on and off as there.
void TestMainWindowCommands::listContextMenu()
{
    Fixture f;
    f.selectOnly(0);
    f.list()->selectionModel()->select(f.list()->model()->index(1, 0), QItemSelectionModel::Select);
    QStringList items;
    QStringList enabled;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            items << action->objectName();
            if (action->isEnabled())
                enabled << action->objectName();
        }
        menu->close();
    });
    QCOMPARE(f.list()->contextMenuPolicy(), Qt::CustomContextMenu);
    emit f.list()->customContextMenuRequested(f.list()->visualRect(f.list()->model()->index(1, 0)).center());
    QCOMPARE(items,
        (QStringList { u"mnuBind"_s, u"mnuBbsSetting"_s, u"mnuDelete"_s, u"mnuNew"_s, u"mnuOpenOutputFile"_s,
            u"mnuOpenInputFolder"_s }));
    // Two selected: the one-board items are off.
    QCOMPARE(enabled, (QStringList { u"mnuBind"_s, u"mnuDelete"_s, u"mnuNew"_s }));
}

QTEST_MAIN(TestMainWindowCommands)
#include "tst_mainwindowcommands.moc"
