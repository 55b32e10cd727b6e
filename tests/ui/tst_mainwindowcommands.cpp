// The main window's own commands beyond the list: cancelling a bind, a folder dropped from the
// file manager, and opening a board's output file and input folder.

#include "../support/bindfixtures.h"
#include "../support/modalsteps.h"
#include "../support/uiharness.h"

#include <bind/bindlock.h>
#include <model/listfiles.h>
#include <ui/mainwindow.h>

#include <QAction>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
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

    QListWidget *list() const { return Child<QListWidget>(window.get(), "lstRegisteredBBS"); }
    QAction *action(const char *name) const { return Child<QAction>(window.get(), name); }
    void selectOnly(int row) { window->makeCurrent(row); }
};

} // namespace

class TestMainWindowCommands : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { CancelModalSteps(); }
    void cancelWhileBinding_data();
    void cancelWhileBinding();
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
    f.list()->item(1)->setSelected(true);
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
    Child<QPushButton>(f.window.get(), "cmdBind")->click();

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
    Child<QPushButton>(f.window.get(), "cmdBind")->click();
    QVERIFY2(!shown.contains(StoppedLine), qPrintable(shown));
    QVERIFY(ReadCp932(f.h.path(u"out2.htm"_s)).contains(u"new"_s));
}

QTEST_MAIN(TestMainWindowCommands)
#include "tst_mainwindowcommands.moc"
