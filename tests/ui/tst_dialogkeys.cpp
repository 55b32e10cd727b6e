// Enter and Tab in every dialog that has a キャンセル or 参照 button, driven by real key events:
// Enter presses the button that has the focus, and the dialog's default button only while
// the focus is on no button.

#include "../support/defaultboard.h"
#include "../support/modalsteps.h"
#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <ui/forms/bbssettingdialog.h>
#include <ui/forms/dirnamedialog.h>
#include <ui/forms/environmentsettingdialog.h>
#include <ui/forms/filenamedialog.h>
#include <ui/forms/mainlist.h>
#include <ui/forms/newregistrationdialog.h>
#include <ui/forms/serialsettingdialog.h>
#include <ui/forms/titlelistdialog.h>
#include <ui/forms/typesettingdialog.h>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QDirIterator>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// The main window's list as the dialogs see it: one board, current.
class FakeMainList final : public MainList
{
public:
    // No window stands behind this list, so a dialog that asks for one gets a null pointer.
    QWidget *mainWindow() override { return nullptr; }
    int currentRow() const override { return 0; }
    // The four changing calls drop what they are given. What a dialog did is judged from the
    // stores, the files and the harness's records, not from this list.
    void renameRow(int, const QString &) override { }
    void makeCurrent(int) override { }
    void appendRow(const QString &) override { }
    void removeLastRow() override { }
};

// Every file of the program directory with its bytes: what "nothing changed" compares.
QMap<QString, QByteArray> FilesOf(const QString &dir)
{
    // Keyed by path, so two snapshots compare equal whatever order the directory walk takes. An
    // added, removed or altered file makes them differ; an empty directory does not show.
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, fixtures::ReadBytes(path));
    }
    return files;
}

// Presses Tab on the focused widget until the named one has the focus; false when Tab never
// reaches it.
bool TabTo(QWidget *dialog, const QString &name)
{
    // The count bounds the walk: Tab goes round in a circle, so a control outside the tab order
    // would otherwise keep the loop running for good. The name is tested before the key is sent,
    // so a control that already has the focus costs no Tab.
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus->objectName() == name)
            return true;
        // The focus is read afresh on each pass, because the key has to go to the widget that
        // holds it now. With no focus yet, the dialog itself takes the first Tab.
        QTest::keyClick(focus ? focus : dialog, Qt::Key_Tab);
    }
    return false;
}

// Presses Enter on the focused widget of dialog. A window that Enter should not have opened is
// closed again; returns the names of those.
QStringList PressEnterClosingStrays(QDialog *dialog)
{
    QStringList strays;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&strays, dialog] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != dialog) {
            strays << modal->objectName();
            modal->close();
        }
    });
    closer.start();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    WaitForPageWork(); // a scan started by Enter, with its message
    closer.stop();
    return strays;
}

} // namespace

class TestDialogKeys : public QObject
{
    Q_OBJECT

private slots:
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void tabFollowsThePlaceOnTheForm();
    void singleTitleStartsChosen();

private:
    // Kept out of the slots section so that Qt Test does not take it for a test. The dialog is
    // built on these arguments, so the caller declares them before the dialog and they outlive it.
    std::unique_ptr<QDialog> open(const QString &name, UiHarness &h, FakeMainList &list, QComboBox &types);
};

// Stores one board, one type and the settings before any dialog is built, the same whichever name
// is asked for, then picks the class by name.
std::unique_ptr<QDialog> TestDialogKeys::open(
    const QString &name, UiHarness &h, FakeMainList &list, QComboBox &types)
{
    const QString dir = h.home.path();
    BbsRecord board = fixtures::DefaultBoard(u"Board"_s);
    board.BbsTitle = u"Board"_s;
    // The same name is given to the type record and to the combo box entry below, so the board's
    // type can be found in both.
    board.BbsType = u"t1"_s;
    board.InputDirName = dir;
    // Only a path: no such file is created here.
    board.OutputFileName = dir + u"/out.htm"_s;
    h.stores.bbsList.append(board);
    BbsTypeRecord type;
    type.TypeName = u"t1"_s;
    type.ArticleDivision = { u"<hr>"_s, u"<hr>"_s, u"<hr>"_s };
    type.ArticleKeyWord = { u"<pre>"_s };
    type.TimeKeyWord = u"投稿日："_s;
    h.stores.bbsTypeList.append(type);
    types.addItem(type.TypeName);
    types.setCurrentIndex(0);
    h.stores.settings.LogHistory = 5;
    h.stores.settings.DefaultDirectory = dir;
    h.stores.settings.SerialMode = u"0"_s;
    h.stores.settings.SerialNameRule = u"20"_s;

    if (name == u"frmNew")
        return std::make_unique<NewRegistrationDialog>(h.context(&list), nullptr);
    // Two titles are offered and none is chosen, which the "stays" row for this dialog relies on.
    if (name == u"frmTitleList")
        return std::make_unique<TitleListDialog>(QStringList { u"A"_s, u"B"_s }, nullptr);
    if (name == u"frmBbsSetting")
        return std::make_unique<BbsSettingDialog>(h.context(&list), nullptr);
    if (name == u"frmTypeSetting")
        return std::make_unique<TypeSettingDialog>(h.context(&list), nullptr, &types);
    if (name == u"frmSerialSetting")
        return std::make_unique<SerialSettingDialog>(h.context(&list), nullptr);
    if (name == u"frmEnvironmentSetting")
        return std::make_unique<EnvironmentSettingDialog>(h.context(&list), nullptr);
    if (name == u"frmDirName")
        return std::make_unique<DirNameDialog>(nullptr, dir, dir);
    if (name == u"frmFileName")
        return std::make_unique<FileNameDialog>(nullptr, h.prompts, dir + u"/out.htm"_s, u"Board"_s, dir);
    // A name that matches nothing ends at the caller's null check, as a failed row and not a
    // crash.
    return nullptr;
}

void TestDialogKeys::enterPressesTheFocusedButton_data()
{
    // key: the control that has the focus when Enter is pressed, reached with Tab (past the
    // buttons, when it is no button); effect: what Enter did.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("effect");
    QTest::newRow("frmNew: キャンセル") << "frmNew"
                                        << "cmdCancel"
                                        << "rejected";
    QTest::newRow("frmNew: 参照") << "frmNew"
                                  << "cmdBrowse"
                                  << "directory picker";
    // Enter in a box goes to the default button here. The expected result is a message with the
    // dialog still open.
    QTest::newRow("frmNew: the box, O K scans") << "frmNew"
                                                << "txtInputDirName"
                                                << "message";
    QTest::newRow("frmTitleList: キャンセル") << "frmTitleList"
                                              << "cmdCancel"
                                              << "rejected";
    // "stays" means that Enter left the dialog open, with no picker asked for and no message
    // shown.
    QTest::newRow("frmTitleList: the list, no title chosen") << "frmTitleList"
                                                             << "lstBbsTitle"
                                                             << "stays";
    QTest::newRow("frmBbsSetting: キャンセル") << "frmBbsSetting"
                                               << "cmdCancel"
                                               << "rejected";
    QTest::newRow("frmBbsSetting: 参照, directory") << "frmBbsSetting"
                                                    << "cmdBrowseDirectory"
                                                    << "directory picker";
    QTest::newRow("frmBbsSetting: 参照, file") << "frmBbsSetting"
                                               << "cmdBrowseFile"
                                               << "file picker";
    // With no default button to fall back on, Enter in a box has to do nothing at all.
    QTest::newRow("frmBbsSetting: a box, no default") << "frmBbsSetting"
                                                      << "txtRegisteredName"
                                                      << "stays";
    QTest::newRow("frmTypeSetting: キャンセル") << "frmTypeSetting"
                                                << "cmdCancel"
                                                << "rejected";
    QTest::newRow("frmTypeSetting: a box, no default") << "frmTypeSetting"
                                                       << "txtTypeName"
                                                       << "stays";
    QTest::newRow("frmSerialSetting: キャンセル") << "frmSerialSetting"
                                                  << "cmdCancel"
                                                  << "rejected";
    // "accepted" rows prove that leaving the buttons gives the default back to O K: the focus goes
    // over キャンセル first.
    QTest::newRow("frmSerialSetting: a box, O K") << "frmSerialSetting"
                                                  << "txtSerialArticleSize"
                                                  << "accepted";
    QTest::newRow("frmEnvironmentSetting: キャンセル") << "frmEnvironmentSetting"
                                                       << "cmdCancel"
                                                       << "rejected";
    QTest::newRow("frmEnvironmentSetting: 参照") << "frmEnvironmentSetting"
                                                 << "cmdBrowse"
                                                 << "directory picker";
    QTest::newRow("frmDirName: キャンセル") << "frmDirName"
                                            << "cmdCancel"
                                            << "rejected";
    QTest::newRow("frmDirName: the list, O K") << "frmDirName"
                                               << "dirList"
                                               << "accepted";
    QTest::newRow("frmFileName: キャンセル") << "frmFileName"
                                             << "cmdCancel"
                                             << "rejected";
    QTest::newRow("frmFileName: the name box, O K") << "frmFileName"
                                                    << "txtFileName"
                                                    << "accepted";
}

void TestDialogKeys::enterPressesTheFocusedButton()
{
    QFETCH(QString, dialog);
    QFETCH(QString, key);
    QFETCH(QString, effect);
    UiHarness h;
    FakeMainList list;
    QComboBox types;
    const std::unique_ptr<QDialog> d = open(dialog, h, list, types);
    QVERIFY(d);
    // Copied after open() has filled the stores, so the test data itself does not count as a
    // change.
    const Stores before = h.stores;
    const QMap<QString, QByteArray> filesBefore = FilesOf(h.home.path());

    d->show();
    // QApplication::focusWidget() is null while no window of the program is active, so TabTo and
    // the Enter helper need the dialog active first.
    QApplication::setActiveWindow(d.get());
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    auto *target = d->findChild<QWidget *>(key);
    QVERIFY(target);
    if (qobject_cast<QPushButton *>(target)) {
        QVERIFY2(TabTo(d.get(), key), "Tab does not reach the button");
        // The focused button is the one Enter presses, and shows as the default.
        QVERIFY(static_cast<QPushButton *>(target)->isDefault());
        const QList<QPushButton *> buttons = d->findChildren<QPushButton *>();
        // Two default buttons at once would make it unclear which one Enter presses, so exactly
        // one is required.
        QCOMPARE(std::count_if(buttons.cbegin(), buttons.cend(), [](auto *b) { return b->isDefault(); }), 1);
    } else {
        // Round the buttons first: one that had the focus must not stay the default.
        QVERIFY(TabTo(d.get(), u"cmdCancel"_s));
        QVERIFY2(TabTo(d.get(), key), "Tab does not reach the control");
    }
    QCOMPARE(PressEnterClosingStrays(d.get()), QStringList());

    if (effect == u"rejected" || effect == u"accepted") {
        QVERIFY(!d->isVisible());
        // A new dialog's result is already 0, the value of Rejected, so it is the visibility check
        // above that tells a rejection from an Enter that did nothing.
        QCOMPARE(d->result(), int(effect == u"rejected" ? QDialog::Rejected : QDialog::Accepted));
        QVERIFY2(h.prompts.shown.isEmpty(), qPrintable(h.prompts.lastText()));
        // An accepted dialog may store its values, so the comparison at the end does not apply.
        if (effect == u"accepted")
            return;
    } else {
        QVERIFY(d->isVisible());
        // The harness records the picker requests. For "directory picker" the counts must be 1 and
        // 0, for "file picker" 0 and 1, for "stays" and "message" 0 and 0.
        QCOMPARE(h.pickers.directoryRequests.size(), effect == u"directory picker" ? 1 : 0);
        QCOMPARE(h.pickers.fileRequests.size(), effect == u"file picker" ? 1 : 0);
        QCOMPARE(h.prompts.shown.isEmpty(), effect != u"message");
        // This row ran the O K button, so it too is left out of the comparison at the end.
        if (effect == u"message")
            return;
    }
    // Nothing was stored or written.
    QCOMPARE(h.stores.bbsList, before.bbsList);
    QCOMPARE(h.stores.bbsTypeList, before.bbsTypeList);
    QCOMPARE(h.stores.settings, before.settings);
    // Compares names and bytes, so a file rewritten with the same content passes.
    QCOMPARE(FilesOf(h.home.path()), filesBefore);
}

void TestDialogKeys::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char *name : { "frmNew", "frmTitleList", "frmBbsSetting", "frmTypeSetting", "frmSerialSetting",
             "frmEnvironmentSetting", "frmDirName", "frmFileName" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every control that takes the focus has a name for the accessibility bus, from its caption or
// its label: never empty, and never its own value (a combo named by what it shows).
void TestDialogKeys::everyControlIsNamed()
{
    QFETCH(QString, dialog);
    UiHarness h;
    FakeMainList list;
    QComboBox types;
    const std::unique_ptr<QDialog> d = open(dialog, h, list, types);
    d->show();
    QStringList unnamed;
    for (QWidget *w : d->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(d.get()) || w->focusPolicy() == Qt::NoFocus || w->focusProxy()
            || qobject_cast<QAbstractScrollArea *>(w->parentWidget()))
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        const QString name = a ? a->text(QAccessible::Name).trimmed() : QString();
        const QString value = a ? a->text(QAccessible::Value) : QString();
        if (name.isEmpty() || (qobject_cast<QComboBox *>(w) && name == value))
            unnamed << w->objectName() + u" \""_s + name + u'"';
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
    if (dialog == u"frmBbsSetting") {
        auto *encoding = Child<QComboBox>(d.get(), "cboPageEncoding");
        QCOMPARE(QAccessible::queryAccessibleInterface(encoding)->text(QAccessible::Name), u"文字コード"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(encoding)->text(QAccessible::Value), u"Shift_JIS"_s);
    }
}

// ページで確認 stands right of the type name: Tab reaches it there, before the frames.
void TestDialogKeys::tabFollowsThePlaceOnTheForm()
{
    UiHarness h;
    FakeMainList list;
    QComboBox types;
    const std::unique_ptr<QDialog> d = open(u"frmTypeSetting"_s, h, list, types);
    d->show();
    QApplication::setActiveWindow(d.get());
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    QVERIFY(TabTo(d.get(), u"txtTypeName"_s));
    QStringList walked;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, (QStringList { u"cmdCheckWithPages"_s, u"txtArticleDivision_0"_s }));
}

// With one title there is nothing to choose: O K is live and Enter takes the title.
void TestDialogKeys::singleTitleStartsChosen()
{
    TitleListDialog one(QStringList { u"只一つ"_s }, nullptr);
    one.show();
    QApplication::setActiveWindow(&one);
    QVERIFY(QTest::qWaitForWindowActive(&one));
    QVERIFY(Child<QPushButton>(&one, "cmdOK")->isEnabled());
    QCOMPARE(QApplication::focusWidget()->objectName(), u"lstBbsTitle"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(one.result(), int(QDialog::Accepted));
    QCOMPARE(one.chosenTitle(), u"只一つ"_s);

    // Of two, none is chosen for the user.
    TitleListDialog two(QStringList { u"A"_s, u"B"_s }, nullptr);
    QVERIFY(!Child<QPushButton>(&two, "cmdOK")->isEnabled());
}

QTEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
