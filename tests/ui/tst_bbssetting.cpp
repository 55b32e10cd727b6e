// The BBS settings dialog on an existing board: opening, the checks and stores of OK and
// Apply, the type buttons, the serial check box and the pickers' boxes.

#include "../support/defaultboard.h"
#include "../support/modalsteps.h"
#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <model/listfiles.h>
#include <model/textcodec.h>
#include <ui/forms/bbssettingdialog.h>
#include <ui/forms/mainwindow.h>
#include <ui/logic/bbssettingchecks.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using fixtures::WriteCp932;

// Each test gets its own program directory, with three boards and five types, and a running main
// window. A test opens the dialog through openOn, works its widgets by object name, and then
// compares the stores in memory, the list in the main window and the bytes of bbs.lst. Messages
// and pickers go to the fakes, so nothing blocks. Rows in the window count from 0 but boards in
// the store from 1: row 1 is bbsList[2], Board B.
class TestBbsSetting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnTheCurrentBoard();
    void checksRefuseThenOkStores();
    void applyThenCancelKeepsTheEdit();
    void typeDelete_data();
    void typeDelete();
    void typeButtons();
    void serialCheckEnablesItsButton();
    void pickersWriteTheirBoxes();
    void pageEncodingDropDown();
    void unknownPageEncodingIsShownAndKept();
    void handWrittenDefaultEncodingIsTheDefaultEntry();

private:
    // The dialog on the board at row, opened as the settings change command opens it.
    std::unique_ptr<BbsSettingDialog> openOn(int row);
    // The marker keeps a bbs.lst that was not written from comparing equal to an empty one.
    QByteArray bbsList() const { return fixtures::ReadBytes(m_h->path(BbsListFileName), "missing"); }

    std::unique_ptr<UiHarness> m_h;
    // Declared after the harness whose stores and fakes it uses, so that it is destroyed first.
    std::unique_ptr<MainWindow> m_window;
    QString m_pages;
};

// Writes the lists to disk before the main window starts, so that startUp loads them as the
// program does. A QVERIFY that fails in here makes Qt Test skip the test function.
void TestBbsSetting::init()
{
    m_h = std::make_unique<UiHarness>();
    m_pages = m_h->path(u"pages"_s);
    QVERIFY(QDir().mkpath(m_pages));
    // Two output files for the title check: this one carries the title of Board B, the next one a
    // title that belongs to no board.
    WriteCp932(m_pages + u"/own.html"_s, u"<title>Title B</title>\r\n"_s);
    WriteCp932(m_pages + u"/foreign.html"_s, u"<title>Someone else</title>\r\n"_s);

    BbsTypeList types;
    // The name t2 stands twice on purpose, so that finding a type by name has two candidates. With
    // the boards below, t3 and t5 are used by no board and can be deleted.
    for (const char *name : { "t1", "t2", "t3", "t2", "t5" }) {
        BbsTypeRecord t;
        t.TypeName = QString::fromLatin1(name);
        t.ArticleDivision = { QString(), QString(), QString() };
        types.append(t);
    }
    BbsList boards;
    for (const auto &[name, type] :
        { std::pair { "Board A", "t1" }, { "Board B", "t2" }, { "Board C", "t1" } }) {
        BbsRecord b = fixtures::DefaultBoard(QString::fromLatin1(name));
        // Character 6 of the name is the board's letter: "Board A" gives "Title A".
        b.BbsTitle = u"Title "_s + QLatin1Char(name[6]);
        b.BbsType = QString::fromLatin1(type);
        b.InputDirName = m_pages;
        // "Board A" gives BoardA.htm. These output files are not created here, so a board starts
        // without one on disk.
        b.OutputFileName = m_pages + u'/' + QString::fromLatin1(name).remove(u' ') + u".htm"_s;
        boards.append(b);
    }
    // The list counts from 1, so this is Board C, the one board with serial making on and a
    // comment of two lines.
    boards[3].MakeSerial = u"1"_s;
    boards[3].Comment = u"line 1\r\nline 2"_s;
    QVERIFY(WriteTypeListFile(m_h->home.path(), types));
    QVERIFY(WriteBbsListFile(m_h->home.path(), boards));

    m_window = std::make_unique<MainWindow>(m_h->context());
    m_window->startUp();
    m_window->show();
}

// The order matters. Waiting steps may refer to locals of a test that has already returned, so
// they go first; the window goes before the harness that holds its stores and its directory.
void TestBbsSetting::cleanup()
{
    CancelModalSteps();
    m_window.reset();
    m_h.reset();
}

// The dialog works on the current board, so the row is made current before it is built. It is a
// child of the main window yet owned by the caller, and must be destroyed before cleanup deletes
// the window, or it would be deleted twice. It is opened with show() instead of exec(), so the
// test keeps control.
std::unique_ptr<BbsSettingDialog> TestBbsSetting::openOn(int row)
{
    m_window->makeCurrent(row);
    m_h->state.NewRegistrationMode = false;
    auto dialog = std::make_unique<BbsSettingDialog>(m_h->context(m_window.get()), m_window.get());
    dialog->show();
    return dialog;
}

void TestBbsSetting::opensOnTheCurrentBoard()
{
    const auto dialog = openOn(1);
    QCOMPARE(dialog->objectName(), u"frmBbsSetting"_s);
    QCOMPARE(Child<QLineEdit>(dialog.get(), "txtRegisteredName")->text(), u"Board B"_s);
    auto *title = Child<QLineEdit>(dialog.get(), "txtTitle");
    QCOMPARE(title->text(), u"Title B"_s);
    QVERIFY(title->isReadOnly());
    // A read-only title is painted in the window's colour, so it does not look like a box to type
    // in.
    QCOMPARE(title->palette().color(QPalette::Base), title->palette().color(QPalette::Window));
    QCOMPARE(Child<QLineEdit>(dialog.get(), "txtInputDirName")->text(), m_pages);
    QCOMPARE(Child<QLineEdit>(dialog.get(), "txtOutputFileName")->text(), m_pages + u"/BoardB.htm"_s);
    auto *type = dialog->typeCombo();
    QCOMPARE(type, Child<QComboBox>(dialog.get(), "cboType"));
    QVERIFY(!type->isEditable());
    QCOMPARE(type->count(), 5);
    QCOMPARE(type->currentIndex(), 1); // the first of two types of that name
    QVERIFY(!Child<QCheckBox>(dialog.get(), "chkSerial")->isChecked());
    QVERIFY(!Child<QPushButton>(dialog.get(), "cmdSerial")->isEnabled());
    // Shown, no button is the default: Enter in a box stores nothing.
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));

    const auto third = openOn(2);
    // The record holds CR LF, while a QPlainTextEdit hands its lines back separated by LF alone.
    QCOMPARE(Child<QPlainTextEdit>(third.get(), "txtComment")->toPlainText(), u"line 1\nline 2"_s);
    QVERIFY(Child<QCheckBox>(third.get(), "chkSerial")->isChecked());
    QVERIFY(Child<QPushButton>(third.get(), "cmdSerial")->isEnabled());
}

void TestBbsSetting::checksRefuseThenOkStores()
{
    const QByteArray before = bbsList();
    const auto dialog = openOn(1);
    auto *name = Child<QLineEdit>(dialog.get(), "txtRegisteredName");
    auto *output = Child<QLineEdit>(dialog.get(), "txtOutputFileName");

    name->clear();
    ClickButton(dialog.get(), "cmdOK");
    QCOMPARE(m_h->prompts.lastText(), QString::fromUtf8(EmptyNameMessage));
    QCOMPARE(dialog->focusWidget(), name);
    name->setText(u"Renamed"_s);
    output->setText(m_pages + u"/foreign.html"_s);
    ClickButton(dialog.get(), "cmdOK");
    QCOMPARE(m_h->prompts.lastText(), QString::fromUtf8(TitleMismatchMessage));
    QCOMPARE(dialog->focusWidget(), output);
    output->setText(m_pages + u"/x:y.htm"_s);
    ClickButton(dialog.get(), "cmdApply");
    QCOMPARE(m_h->prompts.lastText(), QString::fromUtf8(InvalidOutputCharactersMessage));
    QVERIFY(dialog->isVisible());
    QCOMPARE(bbsList(), before);
    QCOMPARE(m_h->stores.bbsList[2].RegisteredName, u"Board B"_s);

    output->setText(m_pages + u"/own.html"_s);
    Child<QPlainTextEdit>(dialog.get(), "txtComment")->setPlainText(u"one\ntwo"_s);
    Child<QCheckBox>(dialog.get(), "chkSerial")->setChecked(true);
    dialog->typeCombo()->setCurrentIndex(4);
    m_window->makeCurrent(0); // the dialog keeps the board it opened on
    ClickButton(dialog.get(), "cmdOK");
    QCOMPARE(m_h->prompts.shown.size(), 3);
    QVERIFY(!dialog->isVisible());

    const BbsRecord &b = m_h->stores.bbsList[2];
    QCOMPARE(b.RegisteredName, u"Renamed"_s);
    QCOMPARE(b.BbsTitle, u"Title B"_s);
    QCOMPARE(b.BbsType, u"t5"_s);
    QCOMPARE(b.OutputFileName, m_pages + u"/own.html"_s);
    QCOMPARE(b.Comment, u"one\r\ntwo"_s);
    QCOMPARE(b.MakeSerial, u"1"_s);
    QCOMPARE(m_h->stores.settings.ExtensionPreference, qint16(1));
    auto *list = Child<QListView>(m_window.get(), "lstRegisteredBBS");
    QCOMPARE(list->model()->index(1, 0).data().toString(), u"Renamed"_s);
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    const QString file = Cp932::Decode(bbsList());
    QVERIFY(file.contains(u"[Board A]\r\n"_s));
    QVERIFY(file.contains(u"[Renamed]\r\nBbsTitle=Title B\r\nBbsType=t5\r\n"_s));
    QVERIFY(file.contains(u"Comment=one\ntwo\r\nMakeSerial=1\r\n"_s));
}

void TestBbsSetting::applyThenCancelKeepsTheEdit()
{
    const auto dialog = openOn(0);
    Child<QLineEdit>(dialog.get(), "txtRegisteredName")->setText(u"Applied"_s);
    ClickButton(dialog.get(), "cmdApply");
    QVERIFY(dialog->isVisible());
    const QByteArray applied = bbsList();
    QVERIFY(Cp932::Decode(applied).startsWith(u"[Applied]\r\n"_s));
    // Not applied, then given up.
    Child<QLineEdit>(dialog.get(), "txtRegisteredName")->setText(u"Dropped"_s);
    ClickButton(dialog.get(), "cmdCancel");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_h->stores.bbsList.count(), 3);
    QCOMPARE(m_h->stores.bbsList[1].RegisteredName, u"Applied"_s);
    QCOMPARE(bbsList(), applied);
    QCOMPARE(Child<QListView>(m_window.get(), "lstRegisteredBBS")->model()->index(0, 0).data().toString(),
        u"Applied"_s);
}

// The board and chosen columns are rows counted from 0. The selection stays at the same index
// after a deletion, which is then the entry that moved up, unless the last entry went: removing
// index 4 of five selects index 3.
void TestBbsSetting::typeDelete_data()
{
    QTest::addColumn<int>("board");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("typesAfter");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("message"); // after the question; empty: none
    const QStringList all { u"t1"_s, u"t2"_s, u"t3"_s, u"t2"_s, u"t5"_s };
    const QString inUse
        = u"選択されている BBS タイプは、以下の BBS が使用しています。\r\n\r\n"
          "　Board A\r\n　Board C\r\n\r\n\r\nまだ使用されている BBS タイプは削除できません。"_s;
    const QString onlyB = u"選択されている BBS タイプは、以下の BBS が使用しています。\r\n\r\n"
                          "　Board B\r\n\r\n\r\nまだ使用されている BBS タイプは削除できません。"_s;
    // clang-format off
    QTest::newRow("used by other boards: refused with their names") << 1 << 0 << true << all << 0 << inUse;
    // Board B itself is the user here, so the edited board is not exempt from the check.
    QTest::newRow("used by the edited board only: refused") << 1 << 1 << true << all << 1 << onlyB;
    QTest::newRow("unused, third of five: the former fourth selected")
        << 0 << 2 << true << QStringList { u"t1"_s, u"t2"_s, u"t2"_s, u"t5"_s } << 2 << "";
    QTest::newRow("last entry: the new last selected")
        << 0 << 4 << true << QStringList { u"t1"_s, u"t2"_s, u"t3"_s, u"t2"_s } << 3 << "";
    QTest::newRow("question cancelled") << 0 << 2 << false << all << 2 << "";
    // clang-format on
}

void TestBbsSetting::typeDelete()
{
    QFETCH(int, board);
    QFETCH(int, chosen);
    QFETCH(bool, confirm);
    QFETCH(QStringList, typesAfter);
    QFETCH(int, selectedAfter);
    QFETCH(QString, message);
    // Read before the dialog opens, for the comparison after the deletion.
    const QByteArray typeFile = fixtures::ReadBytes(m_h->path(TypeListFileName));
    const auto dialog = openOn(board);
    QComboBox *combo = dialog->typeCombo();
    // The edited board counts by what is stored, not by what is chosen now.
    combo->setCurrentIndex(chosen);
    // One answer for the one question. Any further message is a plain notice that takes no answer.
    m_h->prompts.answers = { confirm };
    ClickButton(dialog.get(), "cmdTypeDelete");

    QCOMPARE(m_h->prompts.shown.first().text, QString::fromUtf8(DeleteTypeQuestion));
    QVERIFY(m_h->prompts.shown.first().question);
    // The question is entry 1 in the record, so a refusal shows as a second entry; with a single
    // entry the message counts as empty.
    QCOMPARE(m_h->prompts.shown.size() > 1 ? m_h->prompts.lastText() : QString(), message);
    QStringList names, entries;
    for (const BbsTypeRecord &t : m_h->stores.bbsTypeList)
        names << t.TypeName;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    // The store and the drop-down are changed separately, so both are compared with the same list.
    QCOMPARE(names, typesAfter);
    QCOMPARE(entries, typesAfter);
    QCOMPARE(combo->currentIndex(), selectedAfter);
    // type.lst follows at its next write, not now; Cancel does not bring the type back.
    QCOMPARE(fixtures::ReadBytes(m_h->path(TypeListFileName)), typeFile);
    ClickButton(dialog.get(), "cmdCancel");
    QCOMPARE(m_h->stores.bbsTypeList.count(), typesAfter.size());
}

void TestBbsSetting::typeButtons()
{
    const auto dialog = openOn(0);
    // Index -1 leaves no type selected. Both buttons then report it, and the delete button does so
    // before asking its question.
    dialog->typeCombo()->setCurrentIndex(-1);
    for (const char *button : { "cmdTypeSetting", "cmdTypeDelete" })
        ClickButton(dialog.get(), button);
    QCOMPARE(m_h->prompts.texts(), QStringList(2, QString::fromUtf8(NoTypeSelectedMessage)));
    m_h->prompts.clear();

    // 設 定 opens the type dialog on the selected type.
    struct Seen
    {
        QString name;
        // Starts at the value the first check below refuses, so a step that did not run cannot
        // pass for a good one.
        bool newTypeMode = true;
        qsizetype types = 0;
    } seen;
    // Runs while the type dialog is open inside the button's click, the one moment the appended
    // blank type can be counted. Its Cancel ends the dialog, and without that the click would not
    // return.
    const auto look = [&](QWidget *typeDialog) {
        seen.name = Child<QLineEdit>(typeDialog, "txtTypeName")->text();
        seen.newTypeMode = m_h->state.NewTypeMode;
        seen.types = m_h->stores.bbsTypeList.count();
        ClickButton(typeDialog, "cmdCancel");
    };
    // Set to the wrong value first, to show that opening a selected type resets it.
    m_h->state.NewTypeMode = true;
    dialog->typeCombo()->setCurrentIndex(2);
    // The step has to be waiting before the click, because the click blocks until the type dialog
    // closes.
    OnModal(u"frmTypeSetting"_s, look);
    ClickButton(dialog.get(), "cmdTypeSetting");
    QCOMPARE(seen.name, u"t3"_s);
    QVERIFY(!seen.newTypeMode);
    QCOMPARE(seen.types, 5);

    // 新規登録 opens it on a blank type appended for it, which its Cancel removes again.
    OnModal(u"frmTypeSetting"_s, look);
    ClickButton(dialog.get(), "cmdTypeNew");
    // The earlier look left "t3" and false behind, so these checks cannot pass on old values.
    QVERIFY(seen.name.isEmpty());
    QVERIFY(seen.newTypeMode);
    QCOMPARE(seen.types, 6);
    QCOMPARE(m_h->stores.bbsTypeList.count(), 5);
    QCOMPARE(dialog->typeCombo()->count(), 5);
    QVERIFY(m_h->prompts.shown.isEmpty());
}

void TestBbsSetting::serialCheckEnablesItsButton()
{
    const auto dialog = openOn(0);
    auto *check = Child<QCheckBox>(dialog.get(), "chkSerial");
    auto *button = Child<QPushButton>(dialog.get(), "cmdSerial");
    // Aims at the box near the left edge. The centre of a wide check box can lie beyond its text,
    // where a click does not count.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
    QVERIFY(check->isChecked());
    QVERIFY(button->isEnabled());
    check->setFocus();
    // Space toggles the focused box off again, so the button must follow both a mouse change and a
    // key change, in both directions.
    QTest::keyClick(check, Qt::Key_Space);
    QVERIFY(!button->isEnabled());
}

void TestBbsSetting::pickersWriteTheirBoxes()
{
    m_h->stores.settings.DefaultDirectory = u"/default"_s;
    m_h->pickers.directoryAnswers = { u"/picked"_s, std::nullopt };
    m_h->pickers.fileAnswers = { u"/picked/out.html"_s, std::nullopt };
    const auto dialog = openOn(1);
    auto *input = Child<QLineEdit>(dialog.get(), "txtInputDirName");
    auto *output = Child<QLineEdit>(dialog.get(), "txtOutputFileName");
    const QString outputBefore = output->text();

    ClickButton(dialog.get(), "cmdBrowseDirectory");
    QCOMPARE(input->text(), u"/picked"_s);
    QCOMPARE(output->text(), outputBefore);
    ClickButton(dialog.get(), "cmdBrowseDirectory");
    QCOMPARE(input->text(), u"/picked"_s);

    ClickButton(dialog.get(), "cmdBrowseFile");
    QCOMPARE(output->text(), u"/picked/out.html"_s);
    QCOMPARE(input->text(), u"/picked"_s);
    ClickButton(dialog.get(), "cmdBrowseFile");
    QCOMPARE(output->text(), u"/picked/out.html"_s);

    QCOMPARE(m_h->pickers.directoryRequests[0].startText, m_pages);
    QCOMPARE(m_h->pickers.directoryRequests[0].defaultDirectory, u"/default"_s);
    QCOMPARE(m_h->pickers.fileRequests[0].startText, outputBefore);
    QCOMPARE(m_h->pickers.fileRequests[0].title, u"Title B"_s);
    QCOMPARE(m_h->pickers.fileRequests[0].defaultDirectory, u"/default"_s);
    // Nothing is stored by a picker.
    QCOMPARE(m_h->stores.bbsList[2].InputDirName, m_pages);
}

// "文字コード" under the type shows the board's encoding; choosing another reads the output
// file's title again in it, and O K stores the choice.
void TestBbsSetting::pageEncodingDropDown()
{
    // Changed in the store after start-up, so the title holds characters whose bytes differ
    // between the encodings. The output file carries that same title in UTF-8.
    m_h->stores.bbsList[2].BbsTitle = u"掲示板 B"_s;
    QVERIFY(fixtures::WriteBytes(m_pages + u"/BoardB.htm"_s,
        CodecFor(TextEncoding::Utf8).encode(u"<html><title>掲示板 B</title>\r\n"_s)));
    const auto dialog = openOn(1);
    auto *encoding = Child<QComboBox>(dialog.get(), "cboPageEncoding");
    QVERIFY(!encoding->isEditable());
    QStringList entries;
    for (int i = 0; i < encoding->count(); ++i)
        entries << encoding->itemText(i);
    QCOMPARE(entries, (QStringList { u"Shift_JIS"_s, u"EUC-JP"_s, u"UTF-8"_s }));
    QCOMPARE(encoding->currentText(), u"Shift_JIS"_s);
    // The label must also have the drop-down as its buddy, which is how Qt ties a label's shortcut
    // to a widget.
    bool labelled = false;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        labelled = labelled || (label->text() == u"文字コード"_s && label->buddy() == encoding);
    QVERIFY(labelled);

    encoding->setFocus();
    // Down on a closed drop-down moves one entry on, as a user's choice would.
    QTest::keyClick(encoding, Qt::Key_Down);
    QCOMPARE(encoding->currentText(), u"EUC-JP"_s);
    // Read as EUC-JP, the file's UTF-8 bytes do not give the board's title, so the mismatch is
    // reported.
    QCOMPARE(m_h->prompts.texts(), QStringList { QString::fromUtf8(TitleMismatchMessage) });
    QTest::keyClick(encoding, Qt::Key_Down);
    QCOMPARE(encoding->currentText(), u"UTF-8"_s);
    QCOMPARE(m_h->prompts.shown.size(), 1); // read in UTF-8, the title is the board's

    ClickButton(dialog.get(), "cmdOK");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_h->stores.bbsList[2].PageEncoding, u"UTF-8"_s);
    QVERIFY(Cp932::Decode(bbsList()).contains(u"[Board B]\r\nBbsTitle=掲示板 B\r\n"_s));
    // Fixes the place of the line too: last in the board's section, straight before the next
    // board.
    QVERIFY(bbsList().contains("SerialNameRule=20\r\nPageEncoding=UTF-8\r\n[Board C]"));

    // Back to the default: the line goes again.
    const auto again = openOn(1);
    QCOMPARE(Child<QComboBox>(again.get(), "cboPageEncoding")->currentText(), u"UTF-8"_s);
    // Chosen by code instead of by key, this brings no message, as the unchanged count of 1 below
    // shows.
    Child<QComboBox>(again.get(), "cboPageEncoding")->setCurrentIndex(0);
    // No such file exists, so OK has no title to compare. BoardB.htm is in UTF-8 and would not
    // match when read as Shift_JIS.
    Child<QLineEdit>(again.get(), "txtOutputFileName")->setText(m_pages + u"/fresh.htm"_s);
    ClickButton(again.get(), "cmdOK");
    QCOMPARE(m_h->prompts.shown.size(), 1);
    QVERIFY(!bbsList().contains("PageEncoding"));
}

// A value of bbs.lst that names no encoding is shown as it stands, refused by O K, and left as
// it was by Cancel.
void TestBbsSetting::unknownPageEncodingIsShownAndKept()
{
    m_h->stores.bbsList[1].PageEncoding = u"ISO-2022-JP"_s;
    const auto dialog = openOn(0);
    auto *encoding = Child<QComboBox>(dialog.get(), "cboPageEncoding");
    // The three known encodings plus one entry for the stored value.
    QCOMPARE(encoding->count(), 4);
    QCOMPARE(encoding->currentText(), u"ISO-2022-JP"_s);
    ClickButton(dialog.get(), "cmdOK");
    QVERIFY(m_h->prompts.lastText().startsWith(u"文字コード「ISO-2022-JP」は扱えません。"_s));
    QCOMPARE(dialog->focusWidget(), encoding);
    ClickButton(dialog.get(), "cmdCancel");
    QCOMPARE(m_h->stores.bbsList[1].PageEncoding, u"ISO-2022-JP"_s);
}

// "Shift_JIS" written by hand is the default's own entry, not a second one, and O K keeps it as
// written.
void TestBbsSetting::handWrittenDefaultEncodingIsTheDefaultEntry()
{
    m_h->stores.bbsList[1].PageEncoding = u"Shift_JIS"_s;
    const auto dialog = openOn(0);
    auto *encoding = Child<QComboBox>(dialog.get(), "cboPageEncoding");
    // Three entries, where an unknown value would have made four.
    QCOMPARE(encoding->count(), 3);
    QCOMPARE(encoding->currentIndex(), 0);
    ClickButton(dialog.get(), "cmdOK");
    // The name stays in the record and is not dropped, although choosing the default entry anew
    // removes the line from the file.
    QCOMPARE(m_h->stores.bbsList[1].PageEncoding, u"Shift_JIS"_s);
}

// Widgets need a full QApplication, which this macro creates before running the slots.
QTEST_MAIN(TestBbsSetting)
#include "tst_bbssetting.moc"
