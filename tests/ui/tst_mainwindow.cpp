// The main window driven by objectName: start-up, the list commands, binding, the log window
// and shut-down.

#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <cli/clicommands.h>
#include <model/listfiles.h>
#include <ui/mainwindow.h>
#include <ui/programicon.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

using namespace fixtures;

namespace {

const QString RealTitle = QStringLiteral("あやしいわーるど＠はるな");

QString Lines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// A bbs.lst section for a board.
QString Section(const QString &name, const QString &title = QString(), const QString &type = QString(),
                const QString &in = QString(), const QString &out = QString())
{
    return Lines({ u'[' + name + u']', QStringLiteral("BbsTitle=") + title, QStringLiteral("BbsType=") + type,
                   QStringLiteral("InputDirName=") + in, QStringLiteral("OutputFileName=") + out,
                   QStringLiteral("Comment="), QStringLiteral("MakeSerial=0") });
}

void WriteSettings(UiHarness &h, int showBindLog, int savePosition = 0, int top = 0, int left = 0)
{
    WriteCp932(h.path(QStringLiteral("varnoke.ini")),
               Lines({ QStringLiteral("[Settings]"), QStringLiteral("SaveWindowPosition=%1").arg(savePosition),
                       QStringLiteral("WindowTop=%1").arg(top), QStringLiteral("WindowLeft=%1").arg(left),
                       QStringLiteral("ShowBindLog=%1").arg(showBindLog), QStringLiteral("LogHistory=10"),
                       QStringLiteral("DefaultDirectory=") + h.home.path(), QStringLiteral("AutoDelete=0") }));
}

// Copies the real saved pages of board-a into dir.
void CopyRealPages(const QString &dir)
{
    QDir().mkpath(dir);
    const QDir pages(QStringLiteral(VARNOKE_REAL_PAGES "/board-a"));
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
        window.startUp();
        window.show();
    }

    QListWidget *list() { return window.findChild<QListWidget *>(QStringLiteral("lstRegisteredBBS")); }
    QPushButton *button(const char *name) { return window.findChild<QPushButton *>(QLatin1String(name)); }
    QAction *action(const char *name) { return window.findChild<QAction *>(QLatin1String(name)); }
    QStringList names()
    {
        QStringList n;
        for (int i = 0; i < list()->count(); ++i)
            n << list()->item(i)->text();
        return n;
    }
    // A user's click on a row, with Ctrl to add it to the selection.
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QListWidget *l = list();
        const QRect rect = l->visualItemRect(l->item(row));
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
    void moveUpAndDown();
    void settingsChangeMessages();
    void bindFromWindowAsHeadless();
    void logWindowFromMenuOnFreshInstall();
    void closeWritesTheFiles();
    void closeRefusedDuringBind();
    void bindOutcomeMessages();
    void unreadableListFileIsNotOverwritten();
    void manual();
    void aboutBox();
};

void TestMainWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(!ProgramIcon().isNull());
}

void TestMainWindow::firstStart()
{
    UiHarness h;
    Window w(h);
    for (const char *name : { "varnoke.ini", "bbs.lst", "type.lst", "bindlog.txt" })
        QVERIFY2(QFileInfo::exists(h.path(QLatin1String(name))), name);
    QCOMPARE(ReadBytes(h.path(QStringLiteral("bbs.lst")), "missing"), QByteArray());
    QCOMPARE(ReadBytes(h.path(QStringLiteral("bindlog.txt")), "missing"), QByteArray());
    QCOMPARE(ReadBytes(h.path(QStringLiteral("type.lst"))), DefaultTypeListFileBytes());
    QCOMPARE(h.stores.bbsTypeList.count(), 4);
    QVERIFY(h.prompts.shown.isEmpty());

    QCOMPARE(w.window.windowTitle(), QStringLiteral("Varnoke for Web BBS"));
    QCOMPARE(w.list()->count(), 0);
    QCOMPARE(w.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(w.enabling(), QStringLiteral("00000000"));
    QVERIFY(!w.window.findChild<QProgressBar *>(QStringLiteral("ProgBar_1"))->isVisible());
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
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored position used") << 1500 << 3000 << true;
    QTest::newRow("off every screen: centred") << 1500 << 30000 << false;
}

void TestMainWindow::storedPosition()
{
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(bool, stored);
    UiHarness h;
    WriteSettings(h, 0, 1, top, left);
    Window w(h);
    const int tpp = qRound(1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    if (stored) {
        QCOMPARE(w.window.pos(), QPoint(left / tpp, top / tpp));
    } else {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(qAbs(w.window.frameGeometry().center().x() - screen.center().x()) <= 4);
    }
}

void TestMainWindow::selectionEnabling()
{
    UiHarness h;
    WriteCp932(h.path(QStringLiteral("bbs.lst")), Section(u"A"_qs) + Section(u"B"_qs) + Section(u"C"_qs));
    Window w(h);
    QCOMPARE(w.names(), (QStringList { u"A"_qs, u"B"_qs, u"C"_qs }));
    QCOMPARE(w.enabling(), QStringLiteral("00000000"));
    w.click(1);
    QCOMPARE(w.enabling(), QStringLiteral("11111111"));
    w.click(0);
    QCOMPARE(w.enabling(), QStringLiteral("11101111"));
    w.click(2, Qt::ShiftModifier);
    QCOMPARE(w.list()->selectedItems().size(), 3);
    QCOMPARE(w.enabling(), QStringLiteral("11110111"));
    // The menu's settings change is on for exactly one selected item.
    QMenu *menu = w.window.findChild<QMenu *>(QStringLiteral("mnuListItem"));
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
    WriteCp932(h.path(QStringLiteral("bbs.lst")),
               Section(u"A"_qs) + Section(QString()) + Section(u"C"_qs) + Section(u"D"_qs));
    Window w(h);
    w.click(2);
    w.click(3, Qt::ControlModifier);
    w.button("cmdDelete")->click();
    QCOMPARE(h.prompts.shown.size(), 1);
    QCOMPARE(h.prompts.shown[0].text, QStringLiteral("選択した項目をリストから削除してよろしいですか？"));
    QCOMPARE(h.prompts.shown[0].caption, QStringLiteral("リストからの削除"));
    QVERIFY(h.prompts.shown[0].question);
    QCOMPARE(w.names(), (QStringList { u"A"_qs, QString() }));
    QCOMPARE(h.stores.bbsList.count(), 2);
    // The current row (3) is gone: the new last row is selected.
    QCOMPARE(w.list()->currentRow(), 1);
    QCOMPARE(w.list()->selectedItems().size(), 1);
    QCOMPARE(ReadCp932(h.path(QStringLiteral("bbs.lst"))), Cp932::decode(BbsListFileBytes(h.stores.bbsList)));
    BbsList onDisk;
    ReadBbsListText(ReadCp932(h.path(QStringLiteral("bbs.lst"))), onDisk);
    QCOMPARE(onDisk.count(), 2);

    // Deleting every board leaves the empty-list state and an empty bbs.lst.
    w.click(0);
    w.click(1, Qt::ShiftModifier);
    w.action("mnuDelete")->trigger();
    QCOMPARE(w.list()->count(), 0);
    QCOMPARE(w.enabling(), QStringLiteral("00000000"));
    QCOMPARE(ReadBytes(h.path(QStringLiteral("bbs.lst")), "missing"), QByteArray());
}

void TestMainWindow::deleteCancelledAndWithNoSelection()
{
    UiHarness h;
    WriteCp932(h.path(QStringLiteral("bbs.lst")), Section(u"A"_qs) + Section(u"B"_qs));
    Window w(h);
    w.click(1);
    h.prompts.answers = { false };
    w.button("cmdDelete")->click();
    QCOMPARE(w.names(), (QStringList { u"A"_qs, u"B"_qs }));
    QVERIFY(ReadBytes(h.path(QStringLiteral("bbs.lst"))).startsWith("[A]"));

    // OK with nothing selected removes nothing and selects the row at the former current index.
    w.list()->clearSelection();
    QVERIFY(w.list()->selectedItems().isEmpty());
    QFile::remove(h.path(QStringLiteral("bbs.lst")));
    w.button("cmdDelete")->click();
    QCOMPARE(w.names(), (QStringList { u"A"_qs, u"B"_qs }));
    QCOMPARE(w.list()->currentRow(), 1);
    QVERIFY(w.list()->item(1)->isSelected());
    QCOMPARE(ReadBytes(h.path(QStringLiteral("bbs.lst"))), BbsListFileBytes(h.stores.bbsList));
}

void TestMainWindow::moveUpAndDown()
{
    UiHarness h;
    WriteCp932(h.path(QStringLiteral("bbs.lst")), Section(u"A"_qs) + Section(u"B"_qs) + Section(u"C"_qs));
    Window w(h);
    w.click(1);
    w.click(2, Qt::ControlModifier);
    w.click(1, Qt::ControlModifier); // B current again, C still selected
    QCOMPARE(w.list()->currentRow(), 1);
    w.button("cmdUp")->click();
    QCOMPARE(w.names(), (QStringList { u"B"_qs, u"A"_qs, u"C"_qs }));
    QCOMPARE(h.stores.bbsList.at(1).RegisteredName, u"B"_qs);
    QCOMPARE(w.list()->currentRow(), 0);
    QCOMPARE(w.list()->selectedItems().size(), 1);
    QVERIFY(!w.button("cmdUp")->isEnabled());
    QVERIFY(w.button("cmdDown")->isEnabled());
    w.button("cmdDown")->click();
    w.button("cmdDown")->click();
    QCOMPARE(w.names(), (QStringList { u"A"_qs, u"C"_qs, u"B"_qs }));
    QCOMPARE(w.list()->currentRow(), 2);
    QVERIFY(!w.button("cmdDown")->isEnabled());
    // Moving writes nothing; bbs.lst follows at its next write.
    QCOMPARE(ReadCp932(h.path(QStringLiteral("bbs.lst"))), Section(u"A"_qs) + Section(u"B"_qs) + Section(u"C"_qs));
}

void TestMainWindow::settingsChangeMessages()
{
    UiHarness h;
    WriteCp932(h.path(QStringLiteral("bbs.lst")), Section(u"A"_qs) + Section(u"B"_qs));
    Window w(h);
    w.click(0);
    w.click(1, Qt::ControlModifier);
    w.button("cmdBbsSetting")->click();
    QCOMPARE(h.prompts.lastText(), QStringLiteral("項目は一つだけ選択してください。"));
    w.list()->clearSelection();
    w.action("mnuBbsSetting")->trigger();
    QCOMPARE(h.prompts.lastText(), QStringLiteral("「登録されている BBS」で項目を選択してください"));
    QCOMPARE(h.prompts.shown.size(), 2);
}

void TestMainWindow::bindFromWindowAsHeadless()
{
    // The same board in two program directories: one bound from the window, one headless.
    UiHarness h;
    QTemporaryDir headless;
    for (const QString &home : { h.home.path(), headless.path() }) {
        CopyRealPages(home + u"/in"_qs);
        WriteCp932(home + u"/bbs.lst"_qs,
                   Section(u"板"_qs, RealTitle, u"AAA! BBS タイプ A"_qs, home + u"/in"_qs, home + u"/out/log.htm"_qs)
                       + Section(u"no type"_qs, RealTitle, QString(), home + u"/in"_qs, home + u"/x.htm"_qs));
    }
    WriteSettings(h, 1);
    QFile::copy(h.path(QStringLiteral("varnoke.ini")), headless.filePath(QStringLiteral("varnoke.ini")));
    QVERIFY(WriteBytes(headless.filePath(QStringLiteral("type.lst")), DefaultTypeListFileBytes()));

    Window w(h);
    w.click(0);
    w.click(1, Qt::ControlModifier);
    QString shown;
    bool barVisible = false;
    OnNextModal([&](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("frmResultLog"));
        QCOMPARE(modal->windowTitle(), QStringLiteral("結合操作ログ"));
        shown = modal->findChild<QPlainTextEdit *>(QStringLiteral("txtResultLog"))->toPlainText();
        barVisible = w.window.findChild<QProgressBar *>(QStringLiteral("ProgBar_1"))->isVisible();
        QVERIFY(w.window.isBinding());
        ClickButton(modal, "cmdOK");
    });
    w.button("cmdBind")->click();
    QVERIFY(!w.window.isBinding());
    QVERIFY(barVisible);
    QVERIFY(!w.window.findChild<QProgressBar *>(QStringLiteral("ProgBar_1"))->isVisible());
    QCOMPARE(h.prompts.shown.size(), 0);

    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    QCOMPARE(RunCli({ u"bind"_qs, u"--home"_qs, headless.path(), u"--all"_qs }, out, err), 1); // "no type" fails
    const QString headlessLog = QString::fromUtf8(out.data());
    QString expectedShown = headlessLog;
    expectedShown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QCOMPARE(shown, expectedShown.replace(headless.path(), h.home.path()));
    QVERIFY(shown.contains(QStringLiteral("　★BBS のタイプが選択されていません。")));

    const QByteArray written = ReadBytes(h.path(QStringLiteral("out/log.htm")));
    QVERIFY(written.contains(Cp932::encode(u"三件目の投稿です。")));
    QCOMPARE(written, ReadBytes(headless.filePath(QStringLiteral("out/log.htm"))));
    // The stored entry: separator, date line, empty line, then the same result log.
    const QString stored = ReadCp932(h.path(QStringLiteral("bindlog.txt")));
    QVERIFY(stored.startsWith(QStringLiteral("------------------------------\r\n")));
    QVERIFY(stored.contains(QStringLiteral("\r\n\r\n") + QString(headlessLog).replace(headless.path(), h.home.path())));
}

void TestMainWindow::logWindowFromMenuOnFreshInstall()
{
    UiHarness h;
    Window w(h);
    QString shown;
    QWidget *window = nullptr;
    OnNextModal([&](QWidget *modal) {
        window = modal;
        shown = modal->findChild<QPlainTextEdit *>(QStringLiteral("txtResultLog"))->toPlainText();
        // The resize rules keep the text box and the button inside the window.
        modal->resize(modal->width() + 100, modal->height() + 50);
        auto *text = modal->findChild<QPlainTextEdit *>(QStringLiteral("txtResultLog"));
        auto *ok = modal->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        QVERIFY(text->geometry().right() < modal->width());
        QVERIFY(text->geometry().bottom() < ok->geometry().top());
        QVERIFY(ok->geometry().bottom() < modal->height());
        QVERIFY(qAbs(ok->geometry().center().x() - modal->width() / 2) <= 1);
        ClickButton(modal, "cmdOK");
    });
    w.action("mnuBindLog")->trigger();
    QVERIFY(window);
    QCOMPARE(shown, QStringLiteral("ログは記録されていません。"));
    QCOMPARE(h.state.LogWindowFromMenu, 1);
}

void TestMainWindow::closeWritesTheFiles()
{
    UiHarness h;
    WriteCp932(h.path(QStringLiteral("bbs.lst")), Section(u"A"_qs) + Section(u"B"_qs));
    {
        Window w(h);
        w.click(1);
        w.button("cmdUp")->click();
        h.stores.settings.PassWord = QStringLiteral("kept");
        w.window.move(150, 120);
        for (const char *name : { "varnoke.ini", "bbs.lst", "type.lst" })
            QFile::remove(h.path(QLatin1String(name)));
        QVERIFY(w.window.close()); // as the close box does
        QCOMPARE(ReadBytes(h.path(QStringLiteral("bbs.lst"))), BbsListFileBytes(h.stores.bbsList));
        QVERIFY(ReadCp932(h.path(QStringLiteral("bbs.lst"))).startsWith(u"[B]"_qs));
        QCOMPARE(ReadBytes(h.path(QStringLiteral("type.lst"))), TypeListFileBytes(h.stores.bbsTypeList));
        const QString ini = ReadCp932(h.path(QStringLiteral("varnoke.ini")));
        const int tpp = qRound(1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        QVERIFY(ini.contains(QStringLiteral("WindowTop=%1\r\n").arg(120 * tpp)));
        QVERIFY(ini.contains(QStringLiteral("WindowLeft=%1\r\n").arg(150 * tpp)));
        QVERIFY(ini.contains(QStringLiteral("PassWord=kept")));
    }
    // The exit button and the menu item close the same way.
    UiHarness h2;
    Window w2(h2);
    QFile::remove(h2.path(QStringLiteral("type.lst")));
    w2.button("cmdExit")->click();
    QVERIFY(!w2.window.isVisible());
    QVERIFY(QFileInfo::exists(h2.path(QStringLiteral("type.lst"))));
}

void TestMainWindow::closeRefusedDuringBind()
{
    UiHarness h;
    CopyRealPages(h.path(QStringLiteral("in")));
    WriteCp932(h.path(QStringLiteral("bbs.lst")),
               Section(u"板"_qs, RealTitle, u"AAA! BBS タイプ A"_qs, h.path(u"in"_qs), h.path(u"log.htm"_qs)));
    WriteSettings(h, 1);
    Window w(h);
    w.click(0);
    bool stillOpen = false;
    bool clicksDropped = false;
    OnNextModal([&](QWidget *modal) {
        QFile::remove(h.path(QStringLiteral("type.lst")));
        w.window.close();
        stillOpen = w.window.isVisible();
        // Nothing was written: the shut-down did not run.
        QVERIFY(!QFileInfo::exists(h.path(QStringLiteral("type.lst"))));
        // A click on the main window meanwhile is dropped, not kept for later.
        QTest::mouseClick(w.button("cmdDelete"), Qt::LeftButton);
        clicksDropped = h.prompts.shown.isEmpty();
        ClickButton(modal, "cmdOK");
    });
    w.button("cmdBind")->click();
    QVERIFY(stillOpen);
    QVERIFY(clicksDropped);
    QCoreApplication::processEvents();
    QVERIFY(h.prompts.shown.isEmpty());
    // Closing works again once the bind is over.
    QVERIFY(w.window.close());
    QVERIFY(QFileInfo::exists(h.path(QStringLiteral("type.lst"))));
}

// The lock file or the bind log blocked by a directory: each is told in a box naming the file.
void TestMainWindow::bindOutcomeMessages()
{
    UiHarness h;
    WriteSettings(h, 0);
    WriteCp932(h.path(QStringLiteral("bbs.lst")), Section(u"A"_qs));
    Window w(h);
    w.click(0);
    QVERIFY(QDir().mkdir(h.path(QStringLiteral("varnoke.lock"))));
    w.button("cmdBind")->click();
    QCOMPARE(h.prompts.shown.size(), 1);
    QVERIFY(h.prompts.lastText().contains(QStringLiteral("ロックファイル")));
    QVERIFY(h.prompts.lastText().contains(h.path(QStringLiteral("varnoke.lock"))));
    QCOMPARE(h.prompts.shown[0].caption, QString()); // the program's title

    QVERIFY(QDir().rmdir(h.path(QStringLiteral("varnoke.lock"))));
    QVERIFY(QFile::remove(h.path(QStringLiteral("bindlog.txt"))));
    QVERIFY(QDir().mkdir(h.path(QStringLiteral("bindlog.txt"))));
    h.prompts.clear();
    w.button("cmdBind")->click();
    QCOMPARE(h.prompts.shown.size(), 1);
    QVERIFY(h.prompts.lastText().startsWith(QStringLiteral("結合操作ログを保存できませんでした。")));
    QVERIFY(h.prompts.lastText().contains(QStringLiteral("bindlog.txt")));
}

void TestMainWindow::unreadableListFileIsNotOverwritten()
{
    UiHarness h;
    // A directory where bbs.lst should be: it exists but cannot be read as a file.
    QVERIFY(QDir().mkdir(h.path(QStringLiteral("bbs.lst"))));
    {
        Window w(h);
        QCOMPARE(h.prompts.shown.size(), 1);
        QVERIFY(h.prompts.lastText().contains(QStringLiteral("bbs.lst")));
        h.prompts.clear();
        for (const char *name : { "varnoke.ini", "type.lst" })
            QFile::remove(h.path(QLatin1String(name)));
        w.window.close();
        QVERIFY(QFileInfo(h.path(QStringLiteral("bbs.lst"))).isDir());
        QVERIFY(h.prompts.lastText().contains(QStringLiteral("bbs.lst")));
        // The files that were read are written as usual.
        QVERIFY(QFileInfo(h.path(QStringLiteral("varnoke.ini"))).isFile());
        QVERIFY(QFileInfo(h.path(QStringLiteral("type.lst"))).isFile());
    }
}

void TestMainWindow::manual()
{
    UiHarness h;
    Window w(h);
    w.action("mnuManual")->trigger();
    QCOMPARE(h.prompts.shown.size(), 1);
    QCOMPARE(h.prompts.lastText(), QStringLiteral("取扱説明書ファイル ( varnoke.txt ) が見つかりません。"));
    QCOMPARE(h.prompts.shown[0].icon, MessageIcon::Exclamation);
    QVERIFY(WriteBytes(h.path(QStringLiteral("varnoke.txt")), "manual"));
    w.action("mnuManual")->trigger();
    QCOMPARE(h.prompts.opened, QStringList { h.path(QStringLiteral("varnoke.txt")) });
}

void TestMainWindow::aboutBox()
{
    UiHarness h;
    Window w(h);
    bool thanksShown = false;
    OnNextModal([&](QWidget *about) {
        QCOMPARE(about->windowTitle(), QStringLiteral("About"));
        auto *url = about->findChild<QLineEdit *>(QStringLiteral("txtURL"));
        QVERIFY(url->isReadOnly());
        QVERIFY(about->findChild<QLineEdit *>(QStringLiteral("txtEmailAddress"))->text().isEmpty());
        // Part of the address, or Ctrl+Shift+C: no thanks.
        url->setSelection(0, 2);
        QTest::keyClick(url, Qt::Key_C, Qt::ControlModifier);
        url->selectAll();
        QTest::keyClick(url, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::activeModalWidget(), about);
        OnNextModal([&, about](QWidget *thanks) {
            QCOMPARE(thanks->windowTitle(), QStringLiteral("ありがとうございます"));
            thanksShown = true;
            ClickButton(thanks, "cmdOK");
        });
        QTest::keyClick(url, Qt::Key_C, Qt::ControlModifier);
    });
    // The trigger returns once the About box is closed: the thank-you box's O K closed both.
    w.action("mnuAbout")->trigger();
    QVERIFY(thanksShown);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
