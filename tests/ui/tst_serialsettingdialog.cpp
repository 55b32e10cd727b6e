/*
 * Checks the serial files' dialog against stores held in memory: what it shows for the current
 * board, how its options and keys behave, and what Apply, OK and Esc do to the stores. Each test
 * builds its own Fixture, sets the list's row and only then creates the dialog, which picks its
 * board by that row. Rows count from 0 while boards in the store count from 1, so row 1 is the
 * board at position 2. Input goes through the real widgets, found by object name, and results are
 * read back from the stores.
 */
#include "../support/defaultboard.h"
#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <ui/forms/mainlist.h>
#include <ui/forms/serialsettingdialog.h>
#include <ui/logic/serialsettinglogic.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

// The main window's list as far as this dialog sees it: the current row.
class FakeMainList final : public MainList
{
public:
    // Set by the tests before they build a dialog; a later change does not concern a dialog that
    // is already there.
    int row = 0;
    QWidget *mainWindow() override { return nullptr; }
    int currentRow() const override { return row; }
    void renameRow(int, const QString &) override { }
    void makeCurrent(int) override { }
    void appendRow(const QString &) override { }
    void removeLastRow() override { }
};

// Three boards whose own-settings flags are "0", "1" and "0".
struct Fixture
{
    UiHarness h;
    FakeMainList list;
    // Parent of the dialogs. The tests declare the fixture before the dialog, so the dialog is
    // destroyed first and its parent never deletes it.
    QWidget opener;

    Fixture()
    {
        // The common settings, with a mode of one character. A board's mode has two: the size
        // rule, then the flag for settings of its own.
        Settings &s = h.stores.settings;
        s.SerialMode = u"0"_s;
        s.SerialArticleSize = 50;
        s.OutputArticleSize = 25;
        s.SerialByteSize = 50;
        s.OutputByteSize = 25;
        s.SerialNameRule = u"20"_s;
        for (const char *name : { "first", "second", "third" })
            h.stores.bbsList.append(DefaultBoard(QLatin1String(name)));
        // Position 2 is row 1 of the list. Its mode "01" means the rule by articles with the
        // own-settings flag set, and its size 7 and name rule "13" differ from the common 50 and
        // "20", so a test can see whose values are shown.
        BbsRecord &own = h.stores.bbsList.at(2);
        own.SerialMode = u"01"_s;
        own.SerialArticleSize = 7;
        own.SerialNameRule = u"13"_s;
    }
};

// Gives null when no box has that name, and the tests use the result unchecked, so a renamed
// widget ends the test program rather than failing one compare.
QLineEdit *Box(QWidget &d, const char *name) { return d.findChild<QLineEdit *>(QLatin1String(name)); }

QRadioButton *Option(QWidget &d, const char *name)
{
    return d.findChild<QRadioButton *>(QLatin1String(name));
}

// The box in use shows the window background and takes input; the other the button face.
void VerifyInUse(QLineEdit *box, bool inUse)
{
    // A failed QCOMPARE leaves only this helper: the failure is recorded, but the calling test
    // runs on.
    QCOMPARE(box->isEnabled(), inUse);
    const QPalette standard = QApplication::palette(box);
    // The expected colour comes from the active group for the disabled box too, so the box out of
    // use must show the plain button face and not a colour from the disabled group.
    QCOMPARE(box->palette().color(box->backgroundRole()),
        standard.color(QPalette::Active, inUse ? QPalette::Base : QPalette::Button));
}

} // namespace

class TestSerialSettingDialog : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheCurrentBoard();
    void ruleChoiceSwitchesTheBoxes();
    void applyRoundsUpAndSpreadsToFollowingBoards();
    void refusalAndUnexpectedErrorChangeNoBoard();
    void cancelChangesNothing();
    void tabEntersEachGroupAtItsChoice_data();
    void tabEntersEachGroupAtItsChoice();
    void arrowsChooseWithinTheGroup_data();
    void arrowsChooseWithinTheGroup();
};

void TestSerialSettingDialog::opensOnTheCurrentBoard()
{
    Fixture f;
    f.list.row = 0;
    SerialSettingDialog d(f.h.context(&f.list), &f.opener);
    QCOMPARE(d.objectName(), u"frmSerialSetting"_s);
    QCOMPARE(d.windowTitle(), u"連番ファイルの設定"_s);
    QVERIFY(Option(d, "optMakeRule_0")->isChecked());
    // The two digits of a name rule map to the two option groups: "20" checks option 2 of the
    // first group and option 0 of the second.
    QVERIFY(Option(d, "optSerialNameRule_1_2")->isChecked());
    QVERIFY(Option(d, "optSerialNameRule_2_0")->isChecked());
    QCOMPARE(Box(d, "txtSerialArticleSize")->text(), u"50"_s);
    // The common settings hold 50 for this size, so the 100 shown here does not come from them.
    QCOMPARE(Box(d, "txtSerialByteSize")->text(), u"100"_s);
    VerifyInUse(Box(d, "txtSerialArticleSize"), true);
    VerifyInUse(Box(d, "txtOutputArticleSize"), true);
    VerifyInUse(Box(d, "txtSerialByteSize"), false);
    VerifyInUse(Box(d, "txtOutputByteSize"), false);
    QVERIFY(d.findChild<QPushButton *>(u"cmdOK"_s)->isDefault());

    f.list.row = 1;
    // A second dialog is needed to see the other board. Its rule "13" checks 1_1 and 2_3, and its
    // own size of 7 appears.
    SerialSettingDialog second(f.h.context(&f.list), &f.opener);
    QVERIFY(Option(second, "optSerialNameRule_1_1")->isChecked());
    QVERIFY(Option(second, "optSerialNameRule_2_3")->isChecked());
    QCOMPARE(Box(second, "txtSerialArticleSize")->text(), u"7"_s);
}

void TestSerialSettingDialog::ruleChoiceSwitchesTheBoxes()
{
    Fixture f;
    SerialSettingDialog d(f.h.context(&f.list), &f.opener);
    // open() returns at once, unlike exec(), so the test can go on to work the dialog itself.
    d.open();
    Option(d, "optMakeRule_1")->click();
    VerifyInUse(Box(d, "txtSerialArticleSize"), false);
    VerifyInUse(Box(d, "txtOutputArticleSize"), false);
    VerifyInUse(Box(d, "txtSerialByteSize"), true);
    VerifyInUse(Box(d, "txtOutputByteSize"), true);
    Option(d, "optMakeRule_0")->click();
    VerifyInUse(Box(d, "txtSerialArticleSize"), true);
    VerifyInUse(Box(d, "txtOutputByteSize"), false);
}

void TestSerialSettingDialog::applyRoundsUpAndSpreadsToFollowingBoards()
{
    Fixture f;
    f.list.row = 1; // the board with settings of its own
    SerialSettingDialog d(f.h.context(&f.list), &f.opener);
    d.open();
    Option(d, "optMakeRule_1")->click();
    // Fractions are rounded up to whole numbers: 0.5 becomes 1 and 80.2 becomes 81, and Apply
    // writes the rounded numbers back into the boxes.
    Box(d, "txtSerialByteSize")->setText(u"0.5"_s);
    Box(d, "txtOutputByteSize")->setText(u"80.2"_s);
    // This box belongs to the rule not in use, so its text is neither refused nor rewritten; it is
    // stored as 0.
    Box(d, "txtOutputArticleSize")->setText(u"letters"_s);
    // Only the second digit changes: the board's rule "13" becomes "11".
    Option(d, "optSerialNameRule_2_1")->click();
    ClickButton(&d, "cmdApply");
    QVERIFY2(f.h.prompts.shown.isEmpty(), qPrintable(f.h.prompts.lastText()));
    QVERIFY(d.isVisible());
    QCOMPARE(Box(d, "txtSerialByteSize")->text(), u"1"_s);
    QCOMPARE(Box(d, "txtOutputByteSize")->text(), u"81"_s);
    QCOMPARE(Box(d, "txtOutputArticleSize")->text(), u"letters"_s);

    const Settings &common = f.h.stores.settings;
    QCOMPARE(common.SerialMode, u"1"_s);
    QCOMPARE(common.SerialByteSize, qint16(1));
    QCOMPARE(common.OutputArticleSize, qint16(0));
    QCOMPARE(common.SerialNameRule, u"11"_s);
    // All three boards take the values, the one before the current row included: boards 1 and 3
    // follow the common settings because their flag is "0". Each keeps its flag, so the new rule
    // gives "10" for them and "11" for board 2. The article size 7 spreads as well, although the
    // rule by bytes is now chosen.
    for (qsizetype position : { 1, 2, 3 }) {
        const BbsRecord &b = f.h.stores.bbsList.at(position);
        QCOMPARE(b.SerialMode, position == 2 ? u"11"_s : u"10"_s);
        QCOMPARE(b.SerialArticleSize, qint16(7));
        QCOMPARE(b.SerialByteSize, 1);
        QCOMPARE(b.OutputByteSize, 81);
        QCOMPARE(b.SerialNameRule, u"11"_s);
    }
    // Memory only: no file is written.
    QVERIFY(!QFile::exists(f.h.path(u"bbs.lst"_s)));
    QVERIFY(!QFile::exists(f.h.path(u"varnoke.ini"_s)));

    ClickButton(&d, "cmdOK");
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TestSerialSettingDialog::refusalAndUnexpectedErrorChangeNoBoard()
{
    Fixture f;
    // A copy of the whole list, so that a change to any field of any board is noticed at the end.
    const BbsList before = f.h.stores.bbsList;
    SerialSettingDialog d(f.h.context(&f.list), &f.opener);
    d.open();
    Box(d, "txtOutputArticleSize")->clear();
    ClickButton(&d, "cmdOK");
    QCOMPARE(f.h.prompts.lastText(), u"ファイルの件数指定に空欄があります。全て埋めてください。"_s);
    // Asks the dialog for its focus widget, not the application, so the check holds even if the
    // window is not active.
    QCOMPARE(d.focusWidget(), Box(d, "txtOutputArticleSize"));
    QVERIFY(d.isVisible());

    // 40000 is above 32767, the largest qint16. The box is filled, so it passes the check for
    // empty boxes and fails only later, with the message for unexpected errors; the boards must
    // still be untouched then.
    Box(d, "txtOutputArticleSize")->setText(u"40000"_s);
    ClickButton(&d, "cmdOK");
    QCOMPARE(f.h.prompts.lastText(), QString::fromUtf8(SerialUnexpectedErrorMessage));
    QVERIFY(d.isVisible());
    QCOMPARE(f.h.stores.bbsList, before);
    QCOMPARE(f.h.stores.settings.SerialArticleSize, qint16(50));
}

void TestSerialSettingDialog::cancelChangesNothing()
{
    Fixture f;
    const Stores before = f.h.stores;
    SerialSettingDialog d(f.h.context(&f.list), &f.opener);
    d.open();
    Option(d, "optMakeRule_1")->click();
    Box(d, "txtSerialByteSize")->setText(u"9"_s);
    // The key goes to the edit box, which has no use for Esc and passes it up to the dialog, where
    // it cancels.
    QTest::keyClick(Box(d, "txtSerialByteSize"), Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(f.h.stores.bbsList, before.bbsList);
    QCOMPARE(f.h.stores.settings, before.settings);
}

void TestSerialSettingDialog::tabEntersEachGroupAtItsChoice_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Tab") << Qt::KeyboardModifiers();
    QTest::newRow("Shift+Tab") << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestSerialSettingDialog::tabEntersEachGroupAtItsChoice()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Fixture f;
    f.list.row = 1; // 記事の件数, ２桁で開始, 何もはさまない
    SerialSettingDialog d(f.h.context(&f.list), &f.opener);
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // OK is both start and end of the round, so every other stop is passed once before the loop
    // breaks.
    d.findChild<QPushButton *>(u"cmdOK"_s)->setFocus();
    // Once round the dialog: each group is entered once, at its chosen option.
    QStringList options;
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        const QString name = QApplication::focusWidget()->objectName();
        if (name == u"cmdOK")
            break;
        if (name.startsWith(u"opt"))
            options << name;
    }
    // Shift+Tab meets the groups in reverse, so the list is turned round and one expected order
    // serves both rows.
    if (modifiers)
        std::reverse(options.begin(), options.end());
    QCOMPARE(options,
        (QStringList { u"optMakeRule_0"_s, u"optSerialNameRule_1_1"_s, u"optSerialNameRule_2_3"_s }));
}

void TestSerialSettingDialog::arrowsChooseWithinTheGroup_data()
{
    // start: the chosen option, reached with Tab; keys: arrows pressed there; chosen: the
    // option then chosen, which has the focus.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("Down") << "optSerialNameRule_1_1"
                          << "Down"
                          << "optSerialNameRule_1_2";
    // The group has three options, so two steps up from 1_1, passing the top, end on the same
    // option as one step down.
    QTest::newRow("Up twice, round the top") << "optSerialNameRule_1_1"
                                             << "Up Up"
                                             << "optSerialNameRule_1_2";
    QTest::newRow("Right, round the bottom") << "optSerialNameRule_2_3"
                                             << "Right"
                                             << "optSerialNameRule_2_0";
    QTest::newRow("Left") << "optSerialNameRule_2_3"
                          << "Left"
                          << "optSerialNameRule_2_2";
    QTest::newRow("the size rule, as a click") << "optMakeRule_0"
                                               << "Down"
                                               << "optMakeRule_1";
}

void TestSerialSettingDialog::arrowsChooseWithinTheGroup()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, chosen);
    Fixture f;
    // Every start option in the table is one that this board has checked; Tab could not reach an
    // unchecked one.
    f.list.row = 1;
    SerialSettingDialog d(f.h.context(&f.list), &f.opener);
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    for (int i = 0; i < 30 && QApplication::focusWidget()->objectName() != start; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), start);

    const QMap<QString, Qt::Key> arrows { { u"Up"_s, Qt::Key_Up }, { u"Down"_s, Qt::Key_Down },
        { u"Left"_s, Qt::Key_Left }, { u"Right"_s, Qt::Key_Right } };
    // The key is sent to whatever has the focus at that moment, because each arrow moves the focus
    // along with the choice.
    for (const QString &key : keys.split(u' '))
        QTest::keyClick(QApplication::focusWidget(), arrows.value(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), chosen);
    QVERIFY(Option(d, chosen.toLatin1().constData())->isChecked());
    // Holds only for rows whose keys end on another option than they started from.
    QVERIFY(!Option(d, start.toLatin1().constData())->isChecked());
    // Choosing by arrow must switch the size boxes just as a click on the option does.
    if (chosen == u"optMakeRule_1")
        VerifyInUse(Box(d, "txtSerialByteSize"), true);

    // The next Tab leaves the group: no other option of it has the focus.
    const QString group = chosen.left(chosen.lastIndexOf(u'_') + 1);
    // With optSerialNameRule_1_2 chosen the prefix is optSerialNameRule_1_, which covers that
    // group's options but not those of the second name group, where Tab may well land.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY2(!QApplication::focusWidget()->objectName().startsWith(group),
        qPrintable(QApplication::focusWidget()->objectName()));
}

QTEST_MAIN(TestSerialSettingDialog)
#include "tst_serialsettingdialog.moc"
