#include "../support/defaultboard.h"
#include "../support/testfiles.h"
#include "../support/uiharness.h"

#include <model/listfiles.h>
#include <ui/forms/typesettingdialog.h>
#include <ui/widgets/formgeometry.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QtMath>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

// The built-in types, four boards (two of them tcup, one still untyped) and a combo that
// lists the types as the BBS settings dialog does.
struct Fixture
{
    UiHarness h;
    // Declared before the combo because the combo's initializer takes its address. It owns the
    // combo, and it is destroyed before the harness because members go in reverse order.
    QWidget opener;
    QComboBox *combo = new QComboBox(&opener);

    Fixture()
    {
        // The lists' at() counts from one: boards 1 and 3 are tcup, board 2 has another type, and
        // board 4 keeps the type DefaultBoard gave it.
        BbsList boards;
        boards.append(DefaultBoard(u"one"_s));
        boards.append(DefaultBoard(u"two"_s));
        boards.append(DefaultBoard(u"three"_s));
        boards.append(DefaultBoard(u"untyped"_s));
        boards.at(1).BbsType = u"tcup"_s;
        boards.at(2).BbsType = u"わいどねっと"_s;
        boards.at(3).BbsType = u"tcup"_s;
        // Both files have to be in the program directory before LoadStores reads them. A failure
        // ends the whole run, so no test has to check that its stores are filled.
        if (!WriteDefaultTypeListFile(h.home.path()) || !WriteBbsListFile(h.home.path(), boards)
            || !LoadStores(h.home.path(), h.stores))
            qFatal("cannot set up the program directory");
        // Filling in list order keeps combo index i on type i + 1, which the index arithmetic of
        // the tests relies on. as_const keeps the loop from detaching a shared list.
        for (const BbsTypeRecord &t : std::as_const(h.stores.bbsTypeList))
            combo->addItem(t.TypeName);
        opener.setGeometry(100, 100, 400, 300);
    }

    // What the BBS settings dialog's 新規登録 does before it opens the dialog.
    void appendNewType()
    {
        BbsTypeRecord t;
        // Three empty strings, one for each of the three division boxes that Fill writes to.
        t.ArticleDivision = { QString(), QString(), QString() };
        t.BqCheck = u"1"_s;
        h.stores.bbsTypeList.append(t);
        h.state.NewTypeMode = true;
    }

    // Returns the file undecoded, so that two reads can be compared byte for byte.
    QByteArray bytes(QLatin1StringView name) const { return ReadBytes(h.path(name), "missing"); }
};

// Searches the whole tree below the dialog, so controls inside frames are found too. A control of
// another class than T counts as absent, and then the run ends; callers can use the result without
// a null check.
template <typename T> T *Child(QWidget &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no %s", name);
    return child;
}

// Enters a complete type without storing it; the caller presses the button that stores or drops
// it. The block quote box is unchecked because a new type starts with BqCheck "1", so a stored "0"
// can only come from this entry.
void Fill(QWidget &d, const QString &name)
{
    Child<QLineEdit>(d, "txtTypeName")->setText(name);
    Child<QPlainTextEdit>(d, "txtArticleDivision_0")->setPlainText(u"<div class=top>"_s);
    // The line break is there to show how multi-line text is stored: a plain \n here, \r\n in the
    // loaded record.
    Child<QPlainTextEdit>(d, "txtArticleDivision_1")->setPlainText(u"<div class=sep>\n<br>"_s);
    Child<QPlainTextEdit>(d, "txtArticleDivision_2")->setPlainText(u"<div class=end>"_s);
    // The keyword has to be in the box before the add button is pressed, since the button moves
    // the box's text into the list.
    Child<QPlainTextEdit>(d, "txtArticleKeyWord")->setPlainText(u"<p class=body>"_s);
    ClickButton(&d, "cmdArticleKeyWordAdd");
    Child<QPlainTextEdit>(d, "txtTimeKeyWord")->setPlainText(u"日付："_s);
    Child<QCheckBox>(d, "chkArticleBlockquote")->setChecked(false);
    Child<QRadioButton>(d, "optTimePosition_1")->setChecked(true);
}

} // namespace

// QTest runs the private slots as tests, and a slot ending in _data supplies the rows for the slot
// of the same name without the ending. No state is kept between tests, as each makes its own
// Fixture.
class TestTypeSettingDialog : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheSelectedType();
    void newTypeAppliedThenCancelledStays();
    void newTypeCancelled_data();
    void newTypeCancelled();
    void renameByOk();
    void refusalFocusesTheBox();
    void keyWordButtons();
    void keyWordButtonsLeaveNoneChosen_data();
    void keyWordButtonsLeaveNoneChosen();
    void twoKeyWordsEditedInARow();
    void timePositionKeys();
    void keyWordListShowsItsWholeBorder();
    void controlsKeepTheirPlaces();
};

void TestTypeSettingDialog::opensOnTheSelectedType()
{
    Fixture f;
    // The fourth entry, わいどねっと. Its values differ from an empty form, so a dialog that failed to
    // load the type would show.
    f.combo->setCurrentIndex(3);
    TypeSettingDialog d(f.h.context(), &f.opener, f.combo);
    QCOMPARE(d.objectName(), u"frmTypeSetting"_s);
    QCOMPARE(d.windowTitle(), u"BBS タイプの設定"_s);
    QCOMPARE(Child<QLineEdit>(d, "txtTypeName")->text(), u"わいどねっと"_s);
    QCOMPARE(Child<QPlainTextEdit>(d, "txtArticleDivision_0")->toPlainText(), u"<hr size=\"4\">"_s);
    QCOMPARE(Child<QListWidget>(d, "lstArticleKeyWord")->count(), 1);
    QVERIFY(Child<QCheckBox>(d, "chkArticleBlockquote")->isChecked());
    QVERIFY(Child<QRadioButton>(d, "optTimePosition_1")->isChecked());
    QCOMPARE(Child<QPlainTextEdit>(d, "txtComment")->toPlainText(), u"設定時期：\n1999/01"_s);
    // Shown, no button is the default: Enter in a multi-line box starts a new line.
    d.show();
    // QDialog may promote an auto-default button to default when it is shown, so this loop proves
    // something only after show().
    for (QPushButton *button : d.findChildren<QPushButton *>())
        QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
}

void TestTypeSettingDialog::newTypeAppliedThenCancelledStays()
{
    Fixture f;
    // An existing type is chosen on purpose: the name box must still come up empty, which shows
    // that the dialog edits the appended record and not the combo's choice.
    f.combo->setCurrentIndex(1);
    f.appendNewType();
    TypeSettingDialog d(f.h.context(), &f.opener, f.combo);
    d.open();
    QVERIFY(Child<QLineEdit>(d, "txtTypeName")->text().isEmpty());
    Fill(d, u"自作 BBS"_s);
    ClickButton(&d, "cmdApply");
    // On failure the text of the unexpected message is printed, which tells which check refused
    // the entries.
    QVERIFY2(f.h.prompts.shown.isEmpty(), qPrintable(f.h.prompts.lastText()));
    QVERIFY(d.isVisible());
    // The mode has to end with the first apply. From here the type counts as an existing one, so
    // the later cancel must not take it away.
    QVERIFY(!f.h.state.NewTypeMode);
    QCOMPARE(f.combo->count(), 5);
    QCOMPARE(f.combo->currentIndex(), 4);
    QCOMPARE(f.combo->currentText(), u"自作 BBS"_s);
    // Board 4 is the untyped one; the other three boards already had a type.
    QCOMPARE(f.h.stores.bbsList.at(4).BbsType, u"自作 BBS"_s); // it had none

    // Applied once, the new type is renamed like any other: the combo entry and the board follow.
    Child<QLineEdit>(d, "txtTypeName")->setText(u"自作 BBS 2"_s);
    ClickButton(&d, "cmdApply");
    // Still five: the second apply changes the entry in place and does not add another.
    QCOMPARE(f.combo->count(), 5);
    QCOMPARE(f.combo->itemText(4), u"自作 BBS 2"_s);
    QCOMPARE(f.h.stores.bbsList.at(4).BbsType, u"自作 BBS 2"_s);

    // Cancelling now closes the dialog but undoes nothing that was applied.
    ClickButton(&d, "cmdCancel");
    QVERIFY(!d.isVisible());
    QCOMPARE(f.h.stores.bbsTypeList.count(), 5);
    Stores loaded;
    // Reading into fresh stores shows that applying also wrote both files and not just the memory.
    QVERIFY(LoadStores(f.h.home.path(), loaded));
    QCOMPARE(loaded.bbsList, f.h.stores.bbsList);
    QCOMPARE(loaded.bbsTypeList.at(5), f.h.stores.bbsTypeList.at(5));
    // Entered as "<div class=sep>\n<br>", so the line break was turned into \r\n on the way to the
    // record.
    QCOMPARE(loaded.bbsTypeList.at(5).ArticleDivision.at(1), u"<div class=sep>\r\n<br>"_s);
    QCOMPARE(loaded.bbsTypeList.at(5).BqCheck, u"0"_s);
    QCOMPARE(loaded.bbsTypeList.at(5).TimePosition, qint16(1));
}

// Three ways of leaving the dialog that must all count as cancelling.
void TestTypeSettingDialog::newTypeCancelled_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("キャンセル") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
}

void TestTypeSettingDialog::newTypeCancelled()
{
    QFETCH(QString, how);
    Fixture f;
    // Taken before appendNewType, so the copy has four types. Taken after it, the comparison below
    // would expect the unfinished record to stay.
    const BbsTypeList types = f.h.stores.bbsTypeList;
    // The raw files are kept as well, since a rewrite with other bytes could still load to equal
    // records.
    const QByteArray typeFile = f.bytes(TypeListFileName);
    const QByteArray bbsFile = f.bytes(BbsListFileName);
    f.combo->setCurrentIndex(2);
    f.appendNewType();
    TypeSettingDialog d(f.h.context(), &f.opener, f.combo);
    d.open();
    Fill(d, u"never stored"_s);
    // Escape is sent to the name box, where a user would be typing, and has to reach the dialog
    // from there.
    if (how == QLatin1String("button"))
        ClickButton(&d, "cmdCancel");
    else if (how == QLatin1String("escape"))
        QTest::keyClick(Child<QLineEdit>(d, "txtTypeName"), Qt::Key_Escape);
    else
        d.close();
    QVERIFY(!d.isVisible());
    QCOMPARE(f.h.stores.bbsTypeList, types);
    QCOMPARE(f.combo->count(), 4);
    // The choice made before the new type was begun is still in place.
    QCOMPARE(f.combo->currentIndex(), 2);
    QCOMPARE(f.bytes(TypeListFileName), typeFile);
    QCOMPARE(f.bytes(BbsListFileName), bbsFile);
}

// Renames the type that two boards use. Boards 1 and 3 must follow by name while board 2, of
// another type, keeps its own.
void TestTypeSettingDialog::renameByOk()
{
    Fixture f;
    f.combo->setCurrentIndex(0);
    TypeSettingDialog d(f.h.context(), &f.opener, f.combo);
    d.open();
    Child<QLineEdit>(d, "txtTypeName")->setText(u"tcup 改"_s);
    ClickButton(&d, "cmdOK");
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The entry is renamed in place, so the combo neither grows nor changes its order.
    QCOMPARE(f.combo->count(), 4);
    QCOMPARE(f.combo->itemText(0), u"tcup 改"_s);
    QCOMPARE(f.h.stores.bbsList.at(1).BbsType, u"tcup 改"_s);
    QCOMPARE(f.h.stores.bbsList.at(2).BbsType, u"わいどねっと"_s);
    QCOMPARE(f.h.stores.bbsList.at(3).BbsType, u"tcup 改"_s);
    Stores loaded;
    QVERIFY(LoadStores(f.h.home.path(), loaded));
    QCOMPARE(loaded.bbsList, f.h.stores.bbsList);
    QCOMPARE(loaded.bbsTypeList.at(1).TypeName, u"tcup 改"_s);
    // Comparing loaded records does not show how the file ends, so the decoded text is checked for
    // its two closing line ends.
    QVERIFY(ReadCp932(f.h.path(BbsListFileName)).endsWith(u"\r\n\r\n"_s));
}

// Provokes two refusals in one dialog, one on OK and one on apply. Each must leave the dialog open
// with the focus on the box at fault and the stored types unchanged.
void TestTypeSettingDialog::refusalFocusesTheBox()
{
    Fixture f;
    f.combo->setCurrentIndex(1);
    const BbsTypeList types = f.h.stores.bbsTypeList;
    TypeSettingDialog d(f.h.context(), &f.opener, f.combo);
    d.open();
    Child<QPlainTextEdit>(d, "txtArticleDivision_1")->clear();
    ClickButton(&d, "cmdOK");
    QVERIFY(d.isVisible());
    QCOMPARE(
        f.h.prompts.lastText(), u"「記事の区切りタグ記述」の指定に空欄があります。全て埋めてください。"_s);
    // QWidget::focusWidget() gives the child that last took the focus in this window, even when
    // the window is not active, so no activation is needed first.
    QCOMPARE(d.focusWidget(), Child<QPlainTextEdit>(d, "txtArticleDivision_1"));

    // The box is filled again so that the name is the only entry left to refuse.
    Child<QPlainTextEdit>(d, "txtArticleDivision_1")->setPlainText(u"<hr>"_s);
    Child<QLineEdit>(d, "txtTypeName")->setText(u"tcup"_s); // another type's name
    ClickButton(&d, "cmdApply");
    QVERIFY(f.h.prompts.lastText().startsWith(u"その BBS タイプ名は既に使われています。"_s));
    QCOMPARE(d.focusWidget(), Child<QLineEdit>(d, "txtTypeName"));
    QCOMPARE(f.h.stores.bbsTypeList, types);
}

// Goes through the add, edit and delete buttons in one session. Each step starts from the list the
// step before left: one keyword, then two, then one, then none.
void TestTypeSettingDialog::keyWordButtons()
{
    Fixture f;
    f.combo->setCurrentIndex(1);
    TypeSettingDialog d(f.h.context(), &f.opener, f.combo);
    d.open();
    auto *list = Child<QListWidget>(d, "lstArticleKeyWord");
    auto *box = Child<QPlainTextEdit>(d, "txtArticleKeyWord");

    // No row is chosen yet, so both buttons can only ask for a choice.
    ClickButton(&d, "cmdArticleKeyWordEdit");
    QCOMPARE(f.h.prompts.lastText(), u"編集する項目を選択してください。"_s);
    ClickButton(&d, "cmdArticleKeyWordDelete");
    QCOMPARE(f.h.prompts.lastText(), u"削除する項目を選択してください。"_s);

    // The text is the keyword the type already has, hence the refusal as a duplicate.
    box->setPlainText(u"<i><b>投稿日</b>"_s);
    ClickButton(&d, "cmdArticleKeyWordAdd");
    QCOMPARE(f.h.prompts.lastText(), u"そのキーワードは既に登録されています。"_s);
    // A keyword with a line break is one item, not two. The box is emptied once the keyword is
    // taken.
    box->setPlainText(u"second\nline"_s);
    ClickButton(&d, "cmdArticleKeyWordAdd");
    QCOMPARE(list->count(), 2);
    QVERIFY(box->toPlainText().isEmpty());

    // The answers are used up in order: the first press is declined and leaves two items, the
    // second is confirmed and leaves one. Row 1 stays chosen after the refusal, so it is not set
    // again.
    f.h.prompts.answers = { false, true };
    list->setCurrentRow(1);
    ClickButton(&d, "cmdArticleKeyWordDelete");
    QCOMPARE(f.h.prompts.lastText(), u"選択されている項目を削除してよろしいですか？"_s);
    QCOMPARE(list->count(), 2);
    ClickButton(&d, "cmdArticleKeyWordDelete");
    QCOMPARE(list->count(), 1);

    // 編 集 takes the keyword out; OK without 追 加 finds the list empty.
    list->setCurrentRow(0);
    ClickButton(&d, "cmdArticleKeyWordEdit");
    QCOMPARE(box->toPlainText(), u"<i><b>投稿日</b>"_s);
    QCOMPARE(list->count(), 0);
    ClickButton(&d, "cmdOK");
    QCOMPARE(f.h.prompts.lastText(), u"「記事部分を識別するキーワード」が一件も登録されていません。"_s);
    QVERIFY(d.isVisible());
    // The list in the dialog is empty, but the record (type 2 for combo index 1) keeps its keyword
    // because the refused OK stored nothing.
    QCOMPARE(f.h.stores.bbsTypeList.at(2).ArticleKeyWord.size(), 1);
}

// Each row names the button to press and the message it gives when no keyword is chosen.
void TestTypeSettingDialog::keyWordButtonsLeaveNoneChosen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("noneChosen");
    QTest::newRow("編 集") << "cmdArticleKeyWordEdit"
                           << "編集する項目を選択してください。";
    QTest::newRow("削 除") << "cmdArticleKeyWordDelete"
                           << "削除する項目を選択してください。";
}

void TestTypeSettingDialog::keyWordButtonsLeaveNoneChosen()
{
    QFETCH(QString, button);
    QFETCH(QString, noneChosen);
    Fixture f;
    f.combo->setCurrentIndex(1);
    TypeSettingDialog d(f.h.context(), &f.opener, f.combo);
    // The dialog is shown so that the list is laid out and the item's rectangle is a real place to
    // click.
    d.show();
    auto *list = Child<QListWidget>(d, "lstArticleKeyWord");
    // The items go straight into the widget, past the add button, and give the first keyword two
    // neighbours that could wrongly be chosen after it.
    list->addItems({ u"second"_s, u"third"_s });
    const QStringList before { list->item(0)->text(), u"second"_s, u"third"_s };

    // The user clicks the first keyword and presses the button.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    // The temporary byte array lives until the end of the statement, so the pointer is good for
    // the whole call.
    ClickButton(&d, button.toLatin1().constData());
    QCOMPARE(list->count(), 2);
    // When the chosen row is removed, a neighbour could become the chosen one, and the next press
    // would take it without being asked to.
    QVERIFY(list->selectedItems().isEmpty());

    // Pressed again without a choice, it asks for one and takes nothing.
    const QString box = Child<QPlainTextEdit>(d, "txtArticleKeyWord")->toPlainText();
    // The first press may have asked a question of its own. With the record emptied, texts() holds
    // just what the second press shows.
    f.h.prompts.clear();
    ClickButton(&d, button.toLatin1().constData());
    QCOMPARE(f.h.prompts.texts(), QStringList { noneChosen });
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), before.at(1));
    QCOMPARE(list->item(1)->text(), before.at(2));
    QCOMPARE(Child<QPlainTextEdit>(d, "txtArticleKeyWord")->toPlainText(), box);
}

// Edits two keywords one after the other, choosing each by mouse. An edited keyword returns at the
// end of the list: one, two, three becomes two, three, one! and then three, one!, two!.
void TestTypeSettingDialog::twoKeyWordsEditedInARow()
{
    Fixture f;
    f.combo->setCurrentIndex(1);
    TypeSettingDialog d(f.h.context(), &f.opener, f.combo);
    d.show();
    auto *list = Child<QListWidget>(d, "lstArticleKeyWord");
    auto *box = Child<QPlainTextEdit>(d, "txtArticleKeyWord");
    list->clear();
    list->addItems({ u"one"_s, u"two"_s, u"three"_s });
    // A QCOMPARE that fails in here returns from the lambda only. The test is marked as failed but
    // goes on with the lines after the call.
    const auto edit = [&](const QString &keyWord, const QString &changed) {
        // Looked up by text and not by row, because the first edit moves the rows: "two" is in row
        // 1 at first and in row 0 when its turn comes.
        const QList<QListWidgetItem *> found = list->findItems(keyWord, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        ClickButton(&d, "cmdArticleKeyWordEdit");
        QCOMPARE(box->toPlainText(), keyWord);
        box->setPlainText(changed);
        ClickButton(&d, "cmdArticleKeyWordAdd");
    };
    edit(u"one"_s, u"one!"_s);
    edit(u"two"_s, u"two!"_s);
    QVERIFY(f.h.prompts.shown.isEmpty());
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    // The extra parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(items, (QStringList { u"three"_s, u"one!"_s, u"two!"_s }));
}

void TestTypeSettingDialog::timePositionKeys()
{
    Fixture f;
    f.combo->setCurrentIndex(3); // 記事本文より後
    TypeSettingDialog d(f.h.context(), &f.opener, f.combo);
    d.show();
    // QApplication::focusWidget() is null while no window of the program is active, and the key
    // clicks below need a widget to go to.
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Tab enters the two options at the chosen one, and Up chooses the other.
    QStringList options;
    // The limit of 30 ends the search if the focus never reaches an option, for instance when a
    // multi-line box keeps Tab as text. The list then stays empty and the comparison fails.
    for (int i = 0; i < 30 && options.isEmpty(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget()->objectName().startsWith(u"optTimePosition"))
            options << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(options, QStringList { u"optTimePosition_1"_s });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), Child<QRadioButton>(d, "optTimePosition_0"));
    QVERIFY(Child<QRadioButton>(d, "optTimePosition_0")->isChecked());
    // One Tab has to leave the pair. Stopping at the other option would make it two stops.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!QApplication::focusWidget()->objectName().startsWith(u"optTimePosition"));
}

void TestTypeSettingDialog::keyWordListShowsItsWholeBorder()
{
    // Run at 96 dpi and, as a test of its own, at 144 dpi (QT_FONT_DPI), where Qt draws 1.5
    // device pixels to a pixel.
    Fixture f;
    f.combo->setCurrentIndex(0);
    TypeSettingDialog d(f.h.context(), &f.opener, f.combo);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *list = Child<QListWidget>(d, "lstArticleKeyWord");
    // The picture is in device pixels while widget geometry is in logical ones, so each coordinate
    // below is multiplied by the ratio.
    const QImage shot = d.grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // The list sits inside a frame, so its corner is mapped to the dialog, which is what the
    // picture shows.
    const QRect box(list->mapTo(&d, QPoint(0, 0)), list->size());
    // A border pixel is darker than both the box's face and the frame's around it.
    const int face = qMin(list->palette().color(QPalette::Base).lightness(),
        list->parentWidget()->palette().color(QPalette::Window).lightness());
    // The device pixels of the box's last row and last column: the border is drawn there.
    const auto bordered = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Lightness runs from 0 to 255. With a face of 240 a pixel counts as border below
                // 216, which leaves room for slight shading.
                if (shot.pixelColor(x, y).lightness() < face - 24)
                    return true;
            }
        }
        return false;
    };
    // The middle of each side is probed, away from the corners.
    const int midX = qRound(box.center().x() * ratio);
    const int midY = qRound(box.center().y() * ratio);
    // QRect::bottom() is the last row inside the box. With bottom 101 and ratio 1.5 the row covers
    // device rows 151 (floor of 151.5) to 152 (153 - 1); with ratio 1 it is row 101 alone. The
    // columns work the same way.
    const int bottom0 = qFloor(box.bottom() * ratio);
    const int bottom1 = qCeil((box.bottom() + 1) * ratio) - 1;
    const int right0 = qFloor(box.right() * ratio);
    const int right1 = qCeil((box.right() + 1) * ratio) - 1;
    QVERIFY2(bordered(midX, midX, bottom0, bottom1), qPrintable(u"at %1 device pixels to one"_s.arg(ratio)));
    QVERIFY2(bordered(right0, right1, midY, midY), qPrintable(u"at %1 device pixels to one"_s.arg(ratio)));
    QVERIFY(Child<QWidget>(d, "fraArticleKeyWord")->rect().contains(list->geometry()));
}

void TestTypeSettingDialog::controlsKeepTheirPlaces()
{
#ifdef Q_OS_WIN
    if (qEnvironmentVariableIsSet("VARNOKE_UNDER_WINE"))
        QSKIP("wine has none of the Japanese fonts of Windows, whose widths the layout is checked with");
#endif
    Fixture f;
    f.combo->setCurrentIndex(0);
    TypeSettingDialog d(f.h.context(), &f.opener, f.combo);
    d.show();
    const auto at = [&](const char *name, double left, double top, double width, double height) {
        const QRect r = Child<QWidget>(d, name)->geometry();
        // A control that grew in height may stand centred on its place in twips.
        const int twipsTop = Twips(&d, top);
        QCOMPARE(r.left(), Twips(&d, left));
        QVERIFY2(r.top() <= twipsTop && r.top() >= twipsTop - (r.height() - Twips(&d, height)) / 2, name);
        QVERIFY2(r.width() >= Twips(&d, width) && r.height() >= Twips(&d, height), name);
    };
    at("txtTypeName", 1560, 240, 4935, 285);
    at("fraArticleDivision", 240, 720, 4095, 3735);
    at("txtArticleDivision_2", 240, 2760, 3615, 735);
    at("lstArticleKeyWord", 240, 1680, 3615, 840);
    at("cmdArticleKeyWordDelete", 3960, 2160, 975, 375);
    at("chkArticleBlockquote", 4560, 3720, 4215, 375);
    at("optTimePosition_1", 240, 720, 1695, 255);
    at("cmdApply", 8400, 5280, 1215, 375);
    QVERIFY(d.width() >= Twips(&d, 9855) && d.height() >= Twips(&d, 5940));

    // No caption is cut, nothing leaves its frame or the window, and no two controls overlap
    // (but the two frames whose corners overlap by 15 twips in the twips layout itself).
    const auto overlapInTwips = [](const QWidget *a, const QWidget *b) {
        const QSet<QString> pair = { a->objectName(), b->objectName() };
        return pair == QSet<QString> { u"fraArticleDivision"_s, u"fraTimePosition"_s };
    };
    const QList<QWidget *> widgets = d.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
        + Child<QWidget>(d, "fraArticleDivision")
              ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
        + Child<QWidget>(d, "fraArticleKeyWord")
              ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
        + Child<QWidget>(d, "fraTimePosition")
              ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : widgets) {
        if (w->objectName().isEmpty())
            continue;
        if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)) {
            // A label of the same caption is as high as one line of it.
            QLabel line(qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text()
                                                  : qobject_cast<QAbstractButton *>(w)->text());
            line.setFont(w->font());
            QVERIFY2(w->width() >= w->sizeHint().width() && w->height() >= line.sizeHint().height(),
                qPrintable(w->objectName()));
        }
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName()));
        for (QWidget *other : widgets) {
            if (other != w && other->parentWidget() == w->parentWidget() && !other->objectName().isEmpty()
                && !overlapInTwips(w, other))
                QVERIFY2(!w->geometry().intersects(other->geometry()),
                    qPrintable(w->objectName() + u" / "_s + other->objectName()));
        }
    }
}

// Creates the QApplication that has to exist before a Fixture makes its first widget.
QTEST_MAIN(TestTypeSettingDialog)
#include "tst_typesettingdialog.moc"
