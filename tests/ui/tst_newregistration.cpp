// The registration road from the main window: frmNew, frmTitleList and the BBS settings
// dialog in new-registration mode.

#include "../support/modalsteps.h"
#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <model/listfiles.h>
#include <model/textcodec.h>
#include <ui/forms/mainwindow.h>
#include <ui/logic/newregistration.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using fixtures::WriteCp932;

namespace {

// What the registration road showed on its way, read while each dialog was open.
struct RoadSeen
{
    // Titles in the order the list showed them, so the check covers the order as well as the
    // content.
    QStringList titles;
    // The flags start with the opposite of what the test expects, and type starts at 0 where -1 is
    // expected. If a dialog never opens and nothing is recorded here, the checks therefore fail
    // instead of passing by default.
    bool okAtOpening = true;
    bool okAfterKeys = false;
    QString name, title, input, output;
    int type = 0;
    QStringList messagesBeforeType;
    bool openAfterApply = false;
    bool modeAfterApply = true;
    // Bytes of bbs.lst taken right after Apply, kept for a comparison once the dialogs are gone.
    QByteArray listAfterApply;
};

// In the BBS settings dialog: reads what it proposes, tries O K before a type is chosen, then
// chooses one, applies it and cancels.
void ApplyATypeThenCancel(QWidget *settings, UiHarness &h, RoadSeen &seen)
{
    // The proposals are read before any button is pressed, so they are what the dialog opened
    // with.
    seen.name = Child<QLineEdit>(settings, "txtRegisteredName")->text();
    seen.title = Child<QLineEdit>(settings, "txtTitle")->text();
    seen.input = Child<QLineEdit>(settings, "txtInputDirName")->text();
    seen.output = Child<QLineEdit>(settings, "txtOutputFileName")->text();
    auto *type = Child<QComboBox>(settings, "cboType");
    seen.type = type->currentIndex();
    ClickButton(settings, "cmdOK"); // no type yet: refused
    // The harness keeps the messages of the whole road, so this list also holds the one that came
    // before the refused O K.
    seen.messagesBeforeType = h.prompts.texts();
    // Combo rows count from 0 while the stores' lists are indexed from 1: row 2 is bbsTypeList[3]
    // in the caller's check.
    type->setCurrentIndex(2);
    ClickButton(settings, "cmdApply");
    seen.openAfterApply = settings->isVisible();
    seen.modeAfterApply = h.state.NewRegistrationMode;
    // Read while the dialog is still open, which shows that Apply itself wrote the file and not
    // the closing of the dialog.
    seen.listAfterApply = fixtures::ReadBytes(h.path(BbsListFileName));
    ClickButton(settings, "cmdCancel");
}

// In frmTitleList: reads the titles, chooses with the keyboard (the focus item, then the next
// one) and opens the BBS settings dialog with Enter.
void ChooseTheSecondTitleByKeys(QWidget *list, UiHarness &h, RoadSeen &seen)
{
    auto *titles = Child<QListWidget>(list, "lstBbsTitle");
    for (int row = 0; row < titles->count(); ++row)
        seen.titles << titles->item(row)->text();
    // Read before any key is sent, while no title has been chosen yet.
    seen.okAtOpening = Child<QPushButton>(list, "cmdOK")->isEnabled();
    titles->setFocus();
    // With the titles Alpha and Beta/掲示板, Space takes row 0 and Down moves on to row 1, so the
    // settings dialog must come up for Beta.
    QTest::keyClick(titles, Qt::Key_Space);
    QTest::keyClick(titles, Qt::Key_Down);
    seen.okAfterKeys = Child<QPushButton>(list, "cmdOK")->isEnabled();

    // The step has to be waiting before Enter is sent, because that key is what leads to the
    // dialog.
    OnModal(u"frmBbsSetting"_s, [&h, &seen](QWidget *settings) { ApplyATypeThenCancel(settings, h, seen); });
    QTest::keyClick(titles, Qt::Key_Return);
}

} // namespace

class TestNewRegistration : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void registrationRoad();
    void cancelGivesUpTheBoard_data();
    void cancelGivesUpTheBoard();
    void titleListCancelReturnsToNew();
    void registeredAgainIsAsked_data();
    void registeredAgainIsAsked();
    void scanMessagesKeepTheDialogOpen();
    void browseWritesTheBox();
    void commandsOpenTheDialogs_data();
    void commandsOpenTheDialogs();
    void proposesThePagesEncoding_data();
    void proposesThePagesEncoding();

private:
    // Opens frmNew from the main window, scans m_pages and chooses title by double click;
    // then runs onSettings on the BBS settings dialog.
    void registerTitle(const QString &title, std::function<void(QWidget *)> onSettings);

    // The window is built on the harness's context, so the harness must outlive it. Members are
    // destroyed in reverse order, which keeps to that even without cleanup().
    std::unique_ptr<UiHarness> m_h;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_pages;
};

void TestNewRegistration::init()
{
    // The harness comes first, since the window below takes its context from it.
    m_h = std::make_unique<UiHarness>();
    m_pages = std::make_unique<QTemporaryDir>();
    // Four files give two titles: b1.htm and b2.html share one and must appear once, the line
    // break before Alpha must be dropped, and notes.txt must not be read as a page.
    WriteCp932(m_pages->filePath(u"b1.htm"_s), u"<html><title>Beta/掲示板</title>\r\n<hr>"_s);
    WriteCp932(m_pages->filePath(u"b2.html"_s), u"<title>Beta/掲示板</title>"_s);
    WriteCp932(m_pages->filePath(u"a1.htm"_s), u"<title>\r\nAlpha</title>"_s);
    WriteCp932(m_pages->filePath(u"notes.txt"_s), u"<title>Not a page</title>"_s);
    m_window = std::make_unique<MainWindow>(m_h->context());
    m_window->startUp();
    m_window->show();
}

void TestNewRegistration::cleanup()
{
    // A failed check leaves the test function early, perhaps with steps still waiting that refer
    // to its local variables. They are dropped before the window and the harness go.
    CancelModalSteps();
    m_window.reset();
    m_pages.reset();
    m_h.reset();
}

void TestNewRegistration::registerTitle(const QString &title, std::function<void(QWidget *)> onSettings)
{
    const QString pages = m_pages->path();
    OnModal(u"frmNew"_s, [pages, title, onSettings](QWidget *dialog) {
        OnModal(u"frmTitleList"_s, [title, onSettings](QWidget *list) {
            OnModal(u"frmBbsSetting"_s, onSettings);
            auto *titles = Child<QListWidget>(list, "lstBbsTitle");
            const QList<QListWidgetItem *> found = titles->findItems(title, Qt::MatchExactly);
            if (found.isEmpty()) {
                ClickButton(list, "cmdCancel");
                return;
            }
            const QPoint at = titles->visualItemRect(found.first()).center();
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at); // a double click's first press
            QTest::mouseDClick(titles->viewport(), Qt::LeftButton, {}, at);
        });
        Child<QLineEdit>(dialog, "txtInputDirName")->setText(pages);
        ClickButton(dialog, "cmdOK");
    });
    ClickAndWait(m_window.get(), "cmdNew");
}

void TestNewRegistration::registrationRoad()
{
    RoadSeen seen;
    const QString pages = m_pages->path();
    UiHarness &h = *m_h;
    h.stores.settings.ExtensionPreference = 0;

    OnModal(u"frmNew"_s, [&](QWidget *dialog) {
        OnModal(u"frmTitleList"_s, [&](QWidget *list) { ChooseTheSecondTitleByKeys(list, h, seen); });
        Child<QLineEdit>(dialog, "txtInputDirName")->setText(pages);
        ClickButton(dialog, "cmdOK");
    });
    ClickAndWait(m_window.get(), "cmdNew");

    const QString beta = u"Beta/掲示板"_s;
    QCOMPARE(seen.titles, (QStringList { u"Alpha"_s, beta }));
    QVERIFY(!seen.okAtOpening);
    QVERIFY(seen.okAfterKeys);
    QCOMPARE(seen.name, beta);
    QCOMPARE(seen.title, beta);
    QCOMPARE(seen.input, pages);
    QCOMPARE(seen.output, pages + u"/Beta／掲示板.htm"_s);
    QCOMPARE(seen.type, -1);
    QCOMPARE(seen.messagesBeforeType,
        (QStringList {
            QString::fromUtf8(ContinueWithSettingsMessage), u"BBS のタイプを指定してください。"_s }));
    QVERIFY(seen.openAfterApply);
    QVERIFY(!seen.modeAfterApply);
    QVERIFY(Cp932::Decode(seen.listAfterApply).startsWith(u"[Beta/掲示板]\r\nBbsTitle=Beta/掲示板\r\n"_s));

    // Cancel after Apply keeps the board in the stores, the main list and bbs.lst.
    QCOMPARE(h.stores.bbsList.count(), 1);
    QCOMPARE(h.stores.bbsList[1].BbsType, h.stores.bbsTypeList[3].TypeName);
    auto *list = Child<QListView>(m_window.get(), "lstRegisteredBBS");
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY(Child<QPushButton>(m_window.get(), "cmdBind")->isEnabled());
    QCOMPARE(fixtures::ReadBytes(h.path(BbsListFileName)), seen.listAfterApply);
    QCOMPARE(h.state.TitleCandidates, seen.titles);
}

void TestNewRegistration::cancelGivesUpTheBoard_data()
{
    // otherBoard decides whether a board is left after the cancel, and so whether the main
    // window's commands end up on or off.
    QTest::addColumn<bool>("otherBoard");
    QTest::addColumn<QString>("how");
    QTest::newRow("only board, Cancel: empty-list state") << false << "cmdCancel";
    QTest::newRow("only board, Esc") << false << "Esc";
    QTest::newRow("only board, close box") << false << "close";
    QTest::newRow("after another board, Cancel") << true << "cmdCancel";
}

void TestNewRegistration::cancelGivesUpTheBoard()
{
    QFETCH(bool, otherBoard);
    QFETCH(QString, how);
    if (otherBoard) {
        registerTitle(u"Alpha"_s, [](QWidget *settings) {
            Child<QComboBox>(settings, "cboType")->setCurrentIndex(0);
            ClickButton(settings, "cmdOK");
        });
    }
    const QByteArray listBefore = fixtures::ReadBytes(m_h->path(BbsListFileName), "missing");
    const qsizetype boardsBefore = m_h->stores.bbsList.count();

    bool wasNewMode = false;
    registerTitle(u"Beta/掲示板"_s, [&](QWidget *settings) {
        wasNewMode = m_h->state.NewRegistrationMode;
        Child<QComboBox>(settings, "cboType")->setCurrentIndex(1); // chosen, never stored
        LeaveWith(settings, how);
    });

    QVERIFY(wasNewMode);
    QCOMPARE(m_h->stores.bbsList.count(), boardsBefore);
    auto *list = Child<QListView>(m_window.get(), "lstRegisteredBBS");
    QCOMPARE(list->model()->rowCount(), int(boardsBefore));
    QCOMPARE(fixtures::ReadBytes(m_h->path(BbsListFileName), "missing"), listBefore);
    const bool commandsOn = otherBoard;
    for (const char *name : { "cmdBind", "cmdBbsSetting", "cmdDelete" })
        QCOMPARE(Child<QPushButton>(m_window.get(), name)->isEnabled(), commandsOn);
    for (const char *name : { "mnuBind", "mnuBbsSetting", "mnuDelete" })
        QCOMPARE(m_window->findChild<QAction *>(QLatin1String(name))->isEnabled(), commandsOn);
}

void TestNewRegistration::titleListCancelReturnsToNew()
{
    QString boxAfter;
    bool okDisabled = false;
    const QString pages = m_pages->path();
    OnModal(u"frmNew"_s, [&](QWidget *dialog) {
        OnModal(u"frmTitleList"_s, [&, dialog](QWidget *list) {
            okDisabled = !Child<QPushButton>(list, "cmdOK")->isEnabled();
            ClickButton(list, "cmdOK"); // disabled: nothing happens
            ClickButton(list, "cmdCancel");
            boxAfter = Child<QLineEdit>(dialog, "txtInputDirName")->text();
            QTimer::singleShot(0, dialog, [dialog] { ClickButton(dialog, "cmdCancel"); });
        });
        Child<QLineEdit>(dialog, "txtInputDirName")->setText(pages);
        ClickButton(dialog, "cmdOK");
    });
    ClickAndWait(m_window.get(), "cmdNew");

    QVERIFY(okDisabled);
    QCOMPARE(boxAfter, pages);
    QVERIFY(m_h->stores.bbsList.isEmpty());
    QCOMPARE(Child<QListView>(m_window.get(), "lstRegisteredBBS")->model()->rowCount(), 0);
    QVERIFY(m_h->prompts.shown.isEmpty());
}

void TestNewRegistration::registeredAgainIsAsked_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("OK: a second board") << true;
    QTest::newRow("Cancel: back in frmNew") << false;
}

// The same title of the same folder once more: asked, and the user decides.
void TestNewRegistration::registeredAgainIsAsked()
{
    QFETCH(bool, goOn);
    const auto store = [](QWidget *settings) {
        Child<QComboBox>(settings, "cboType")->setCurrentIndex(0);
        ClickButton(settings, "cmdOK");
    };
    registerTitle(u"Alpha"_s, store);
    QCOMPARE(m_h->stores.bbsList.count(), 1);
    m_h->prompts.clear();
    m_h->prompts.answers = { goOn };
    const QString pages = m_pages->path();
    OnModal(u"frmNew"_s, [pages, goOn, store](QWidget *dialog) {
        OnModal(u"frmTitleList"_s, [dialog, goOn, store](QWidget *list) {
            if (goOn)
                OnModal(u"frmBbsSetting"_s, store);
            else // the question's Cancel leaves frmNew open
                QTimer::singleShot(0, dialog, [dialog] { ClickButton(dialog, "cmdCancel"); });
            auto *titles = Child<QListWidget>(list, "lstBbsTitle");
            titles->setCurrentItem(titles->findItems(u"Alpha"_s, Qt::MatchExactly).first());
            ClickButton(list, "cmdOK");
        });
        Child<QLineEdit>(dialog, "txtInputDirName")->setText(pages);
        ClickButton(dialog, "cmdOK");
    });
    QVERIFY(ClickAndWait(m_window.get(), "cmdNew"));
    CancelModalSteps();
    QVERIFY(!m_h->prompts.shown.isEmpty());
    QVERIFY(m_h->prompts.shown.first().question);
    QVERIFY2(m_h->prompts.shown.first().text.contains(u"既に 「Alpha」 として登録されています。"_s),
        qPrintable(m_h->prompts.shown.first().text));
    QCOMPARE(m_h->stores.bbsList.count(), goOn ? 2 : 1);
}

void TestNewRegistration::scanMessagesKeepTheDialogOpen()
{
    // A page's own path scans its directory, and the box then shows that directory.
    const QString pages = m_pages->path();
    QVERIFY(QDir(pages).mkdir(u"empty"_s));
    WriteCp932(m_pages->filePath(u"empty/x.txt"_s), QString());
    QStringList messages;
    QStringList boxes;
    bool stillOpen = false;
    OnModal(u"frmNew"_s, [&](QWidget *dialog) {
        auto *box = Child<QLineEdit>(dialog, "txtInputDirName");
        for (const QString &text : QStringList { QString(), pages + u"/missing"_s, pages + u"/empty"_s }) {
            box->setText(text);
            ClickAndWait(dialog, "cmdOK");
            boxes << box->text();
        }
        messages = m_h->prompts.texts();
        stillOpen = dialog->isVisible();
        OnModal(u"frmTitleList"_s, [&, dialog, box](QWidget *list) {
            boxes << box->text();
            ClickButton(list, "cmdCancel");
            QTimer::singleShot(0, dialog, [dialog] { ClickButton(dialog, "cmdCancel"); });
        });
        box->setText(pages + u"/b1.htm"_s);
        ClickButton(dialog, "cmdOK");
    });
    ClickAndWait(m_window.get(), "cmdNew");

    QCOMPARE(messages,
        (QStringList { QString::fromUtf8(NoDirectoryGivenMessage),
            QString::fromUtf8(DirectoryNotFoundMessage), QString::fromUtf8(NoFilesMessage) }));
    QVERIFY(stillOpen);
    QCOMPARE(boxes, (QStringList { QString(), pages + u"/missing"_s, pages + u"/empty"_s, pages }));
}

void TestNewRegistration::browseWritesTheBox()
{
    m_h->pickers.directoryAnswers = { u"/picked/dir"_s, std::nullopt };
    m_h->stores.settings.DefaultDirectory = u"/default"_s;
    QStringList boxes;
    OnModal(u"frmNew"_s, [&](QWidget *dialog) {
        auto *box = Child<QLineEdit>(dialog, "txtInputDirName");
        box->setText(u"/typed"_s);
        ClickButton(dialog, "cmdBrowse");
        boxes << box->text();
        ClickButton(dialog, "cmdBrowse"); // Cancel
        boxes << box->text();
        ClickButton(dialog, "cmdCancel");
    });
    ClickAndWait(m_window.get(), "cmdNew");

    QCOMPARE(boxes, (QStringList { u"/picked/dir"_s, u"/picked/dir"_s }));
    QCOMPARE(m_h->pickers.directoryRequests.size(), 2);
    QCOMPARE(m_h->pickers.directoryRequests[0].startText, u"/typed"_s);
    QCOMPARE(m_h->pickers.directoryRequests[0].defaultDirectory, u"/default"_s);
    QCOMPARE(m_h->pickers.directoryRequests[1].startText, u"/picked/dir"_s);
}

void TestNewRegistration::commandsOpenTheDialogs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("new button") << "cmdNew"
                                << "frmNew";
    QTest::newRow("new menu item") << "mnuNew"
                                   << "frmNew";
    QTest::newRow("settings button") << "cmdBbsSetting"
                                     << "frmBbsSetting";
    QTest::newRow("settings menu item") << "mnuBbsSetting"
                                        << "frmBbsSetting";
    // This command is no object name; the test handles it in a branch of its own.
    QTest::newRow("double click") << "double click"
                                  << "frmBbsSetting";
}

void TestNewRegistration::commandsOpenTheDialogs()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    registerTitle(u"Alpha"_s, [](QWidget *settings) {
        Child<QComboBox>(settings, "cboType")->setCurrentIndex(0);
        ClickButton(settings, "cmdOK");
    });
    QCOMPARE(m_h->stores.bbsList.count(), 1);

    QString opened;
    OnModal(dialog, [&](QWidget *window) {
        opened = window->objectName();
        ClickButton(window, "cmdCancel");
    });
    auto *list = Child<QListView>(m_window.get(), "lstRegisteredBBS");
    if (command == u"double click") {
        const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at); // a double click's first press
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    } else if (command.startsWith(u"mnu")) {
        m_window->findChild<QAction *>(command)->trigger();
    } else {
        ClickButton(m_window.get(), command.toLatin1().constData());
    }
    QCOMPARE(opened, dialog);
    // The edit's Cancel keeps the board.
    QCOMPARE(m_h->stores.bbsList.count(), 1);
    QCOMPARE(list->model()->rowCount(), 1);
}

// Pages saved in EUC-JP or UTF-8 are offered by their titles read in that encoding, and the
// BBS settings dialog opens with it chosen in "文字コード"; O K stores it.
void TestNewRegistration::proposesThePagesEncoding_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::newRow("EUC-JP") << u"EUC-JP"_s;
    QTest::newRow("UTF-8") << u"UTF-8"_s;
}

void TestNewRegistration::proposesThePagesEncoding()
{
    QFETCH(QString, encoding);
    const QString title = u"文字の板"_s;
    // The page lies beside CP932 pages in the same folder, so the encoding has to come from the
    // page with the chosen title. The write is checked because without this file the title would
    // not be offered.
    QVERIFY(fixtures::WriteBytes(m_pages->filePath(u"enc.htm"_s),
        CodecFor(*EncodingOfName(encoding))
            .encode(u"<html><title>%1</title>\r\n<p>日本語の本文です。ご自由にどうぞ。</p>"_s.arg(title))));
    QString shown;
    registerTitle(title, [&](QWidget *settings) {
        // Read before the type is chosen, so it is the dialog's own proposal.
        shown = Child<QComboBox>(settings, "cboPageEncoding")->currentText();
        Child<QComboBox>(settings, "cboType")->setCurrentIndex(0);
        ClickButton(settings, "cmdOK");
    });
    QCOMPARE(shown, encoding);
    QCOMPARE(m_h->stores.bbsList.count(), 1);
    QCOMPARE(m_h->stores.bbsList[1].BbsTitle, title);
    QCOMPARE(m_h->stores.bbsList[1].PageEncoding, encoding);
    // With one board, its encoding is the last line of the file, as in "PageEncoding=UTF-8"
    // followed by a line end.
    QVERIFY(fixtures::ReadBytes(m_h->path(BbsListFileName))
                .endsWith(QByteArray("\r\nPageEncoding=" + encoding.toLatin1() + "\r\n")));
}

QTEST_MAIN(TestNewRegistration)
#include "tst_newregistration.moc"
