#include "bbssettingdialog.h"

#include "mainlist.h"
#include "serialsettingdialog.h"
#include "typesettingdialog.h"

#include <ui/logic/bbssettingchecks.h>
#include <ui/logic/textchecks.h>
#include <ui/logic/typedetectionlogic.h>
#include <ui/logic/typesettinglogic.h>
#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>
#include <ui/widgets/pagework.h>
#include <ui/widgets/pickers.h>
#include <ui/widgets/prompts.h>
#include <ui/widgets/typedtext.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// 6900 by 6600 twips are 460 by 440 pixels at 96 dpi.
constexpr double WidthTwips = 6900;
constexpr double HeightTwips = 6600;

QLabel *MakeLabel(QWidget *parent, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

QLineEdit *MakeBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

BbsSettingDialog::BbsSettingDialog(AppContext context, QWidget *opener)
    : QDialog(opener)
    , m_context(context)
{
    setObjectName(u"frmBbsSetting"_s);
    setWindowTitle(u"BBS の設定"_s);
    buildControls();
    // No default button: Enter in a box stores nothing by accident.
    KeepWithoutDefaultButton(this);
    MakeFixedDialog(this, WidthTwips, HeightTwips);
    fill();
    NameByLabels(this);
    PlaceBelowRight(this, opener);
    m_name->setFocus();
}

// Buttons that only the set-up needs travel from makeControls() to the two later steps in a
// Buttons value; controls that are used later are members.
void BbsSettingDialog::buildControls()
{
    const Buttons buttons = makeControls();
    layOut(buttons);
    connectControls(buttons);
}

// In the order Tab walks them.
BbsSettingDialog::Buttons BbsSettingDialog::makeControls()
{
    Buttons b;
    m_name = MakeBox(this, "txtRegisteredName");
    m_title = MakeBox(this, "txtTitle");
    m_title->setReadOnly(true);
    QPalette face = m_title->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    m_title->setPalette(face);
    m_type = new QComboBox(this);
    m_type->setObjectName(u"cboType"_s);
    b.typeSetting = MakeButton(this, "cmdTypeSetting", u"設 定"_s);
    b.typeDelete = MakeButton(this, "cmdTypeDelete", u"削 除"_s);
    b.typeNew = MakeButton(this, "cmdTypeNew", u"新規登録"_s);
    b.detectType = MakeButton(this, "cmdDetectType", u"ページから判定"_s);
    m_typeDetection = new QLabel(this);
    m_typeDetection->setObjectName(u"lblTypeDetection"_s);
    m_typeDetection->setWordWrap(true);
    // Room for the longest line it says, wrapped in three, before the dialog's size is fixed; the
    // Japanese glyphs come from a fallback font that stands taller than the metrics say.
    m_typeDetection->setMinimumHeight(4 * m_typeDetection->fontMetrics().lineSpacing());
    m_typeDetection->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(u"cboPageEncoding"_s);
    for (const TextEncoding e : { TextEncoding::Cp932, TextEncoding::EucJp, TextEncoding::Utf8 })
        m_encoding->addItem(EncodingName(e), StoredPageEncoding(e));
    m_inputDir = MakeBox(this, "txtInputDirName");
    b.browseDirectory = MakeButton(this, "cmdBrowseDirectory", u"参照"_s);
    m_outputFile = MakeBox(this, "txtOutputFileName");
    b.browseFile = MakeButton(this, "cmdBrowseFile", u"参照"_s);
    m_serial = new QCheckBox(u"連番ファイルを作成する"_s, this);
    m_serial->setObjectName(u"chkSerial"_s);
    m_serialButton = MakeButton(this, "cmdSerial", u"設 定"_s);
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(u"txtComment"_s);
    m_comment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_comment->setTabChangesFocus(true);
    b.ok = MakeButton(this, "cmdOK", u"O K"_s);
    b.cancel = MakeButton(this, "cmdCancel", u"キャンセル"_s);
    b.apply = MakeButton(this, "cmdApply", u"適 用"_s);
    m_serialButton->setAccessibleName(u"連番ファイルの設定"_s);
    b.typeSetting->setAccessibleName(u"BBS タイプの設定"_s);
    b.typeDelete->setAccessibleName(u"BBS タイプの削除"_s);
    b.typeNew->setAccessibleName(u"BBS タイプの新規登録"_s);
    b.browseDirectory->setAccessibleName(u"入力元ディレクトリの参照"_s);
    b.browseFile->setAccessibleName(u"出力ファイル名の参照"_s);
    return b;
}

void BbsSettingDialog::layOut(const Buttons &b)
{
    auto *grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, u"登録名"_s, m_name), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(MakeLabel(this, u"BBS タイトル"_s, m_title), 1, 0);
    grid->addWidget(m_title, 1, 1, 1, 2);
    grid->addWidget(MakeLabel(this, u"BBS のタイプ"_s, m_type), 2, 0);
    grid->addWidget(m_type, 2, 1, 1, 2);
    auto *typeRows = new QVBoxLayout;
    typeRows->addLayout(ButtonRow({ b.typeSetting, b.typeDelete, b.typeNew, b.detectType }));
    typeRows->addWidget(m_typeDetection);
    grid->addLayout(typeRows, 3, 1, 1, 2);
    grid->addWidget(MakeLabel(this, QString::fromUtf8(PageEncodingLabel), m_encoding), 4, 0);
    grid->addWidget(m_encoding, 4, 1, Qt::AlignLeft);
    grid->addWidget(
        MakeLabel(this, u"入力元 HTML ログファイルのあるディレクトリ （フルパス指定）"_s, m_inputDir), 5, 0,
        1, 3);
    grid->addWidget(m_inputDir, 6, 0, 1, 2);
    grid->addWidget(b.browseDirectory, 6, 2);
    grid->addWidget(MakeLabel(this, u"出力ファイル名 （フルパス指定）"_s, m_outputFile), 7, 0, 1, 3);
    grid->addWidget(m_outputFile, 8, 0, 1, 2);
    grid->addWidget(b.browseFile, 8, 2);
    auto *serialRow = new QHBoxLayout;
    serialRow->addWidget(m_serial);
    serialRow->addWidget(m_serialButton);
    serialRow->addStretch();
    grid->addLayout(serialRow, 9, 0, 1, 3);
    grid->addWidget(MakeLabel(this, u"コメント（空欄可）"_s, m_comment), 10, 0, 1, 3);
    grid->addWidget(m_comment, 11, 0, 1, 3);
    // Spare width goes to the column of the boxes and spare height to the comment box in row 11.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(11, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(ButtonRow({ b.ok, b.cancel, b.apply }));
}

void BbsSettingDialog::connectControls(const Buttons &b)
{
    connect(b.typeSetting, &QPushButton::clicked, this, &BbsSettingDialog::typeSetting);
    connect(b.typeDelete, &QPushButton::clicked, this, &BbsSettingDialog::typeDelete);
    connect(b.typeNew, &QPushButton::clicked, this, &BbsSettingDialog::typeNew);
    connect(b.detectType, &QPushButton::clicked, this, &BbsSettingDialog::detectType);
    connect(b.browseDirectory, &QPushButton::clicked, this, &BbsSettingDialog::browseDirectory);
    connect(b.browseFile, &QPushButton::clicked, this, &BbsSettingDialog::browseFile);
    // activated is sent only for a choice by the user, so setting the index in fill() brings up no
    // message.
    connect(m_encoding, &QComboBox::activated, this, &BbsSettingDialog::pageEncodingChosen);
    connect(m_serial, &QCheckBox::toggled, m_serialButton, &QWidget::setEnabled);
    connect(m_serialButton, &QPushButton::clicked, this, &BbsSettingDialog::openSerialDialog);
    connect(b.ok, &QPushButton::clicked, this, &BbsSettingDialog::ok);
    connect(b.cancel, &QPushButton::clicked, this, &BbsSettingDialog::reject);
    connect(b.apply, &QPushButton::clicked, this, &BbsSettingDialog::apply);
}

void BbsSettingDialog::fill()
{
    // Rows count from 0 and list positions from 1, so row 0 is position 1. Without a main list the
    // position is 0, which the range checks here, in the constructor and in store() turn away.
    m_position = m_context.mainList ? m_context.mainList->currentRow() + 1 : 0;
    const Stores &stores = m_context.stores;
    if (m_position < 1 || m_position > stores.bbsList.count())
        return; // no board stands for the current item: there is nothing to fill or store
    const BbsRecord &board = stores.bbsList[m_position];
    m_name->setText(board.RegisteredName);
    m_title->setText(board.BbsTitle);
    m_inputDir->setText(board.InputDirName);
    m_outputFile->setText(board.OutputFileName);
    m_comment->setPlainText(RecordTextToBox(board.Comment));
    m_serial->setChecked(MakeSerialTicked(board));
    // A value no entry stands for (bbs.lst edited by hand) is shown as it stands; a hand-written
    // "Shift_JIS" is the default's entry, and keeps its spelling when stored again.
    int encoding = m_encoding->findData(board.PageEncoding);
    if (const std::optional<TextEncoding> known = PageEncodingOf(board.PageEncoding); encoding < 0 && known) {
        // For "Shift_JIS" the search above gives -1, but the spelling is known, so the matching
        // item is chosen and its data becomes "Shift_JIS". entries() then returns that spelling
        // instead of the usual one.
        encoding = m_encoding->findData(StoredPageEncoding(*known));
        m_encoding->setItemData(encoding, board.PageEncoding);
    }
    if (encoding < 0) {
        // Added after the three known encodings, so it gets index 3. The record's value is thereby
        // kept until the user picks another.
        m_encoding->addItem(board.PageEncoding, board.PageEncoding);
        encoding = m_encoding->count() - 1;
    }
    m_encoding->setCurrentIndex(encoding);
    for (const BbsTypeRecord &type : stores.bbsTypeList)
        m_type->addItem(type.TypeName);
    // A combo makes its first item current when that is added. Without this reset a board with an
    // empty or unlisted type would appear to have the first type.
    m_type->setCurrentIndex(-1);
    // The first type with the board's name wins; position 3, for example, selects index 2. With no
    // match the combo stays at -1.
    for (qsizetype position = 1; position <= stores.bbsTypeList.count(); ++position) {
        if (stores.bbsTypeList[position].TypeName == board.BbsType) {
            m_type->setCurrentIndex(int(position - 1));
            break;
        }
    }
    // The toggled connection does not cover this: a new check box is unticked, so setting it to
    // unticked sends no signal and the button would stay enabled.
    m_serialButton->setEnabled(m_serial->isChecked());
}

// Collects what the controls hold without checking it. typeIndex is the combo's index, -1 while no
// type is chosen.
BbsSettingEntries BbsSettingDialog::entries() const
{
    BbsSettingEntries e;
    e.registeredName = m_name->text();
    e.typeIndex = m_type->currentIndex();
    e.inputDirName = m_inputDir->text();
    e.outputFileName = m_outputFile->text();
    e.makeSerial = m_serial->isChecked();
    e.comment = BoxTextToRecord(m_comment->toPlainText());
    e.pageEncoding = m_encoding->currentData().toString();
    return e;
}

// True means both stored and written. False covers three cases: no board at m_position, a refused
// entry, and a failed write, where the record in memory has already changed.
bool BbsSettingDialog::store()
{
    Stores &stores = m_context.stores;
    if (m_position < 1 || m_position > stores.bbsList.count())
        return false;
    // Folding works on the boxes themselves and must come before entries() reads them, so that the
    // text checked is also the text stored.
    FoldTypedText(m_name);
    FoldTypedPath(m_inputDir);
    FoldTypedPath(m_outputFile);
    FoldTypedText(m_comment);
    const BbsSettingEntries e = entries();
    // A refusal leaves the record untouched and moves the focus to the control it names, which may
    // be of any widget type.
    if (const std::optional<Refusal> refusal = CheckBbsSetting(e, m_title->text())) {
        m_context.prompts.showMessage(this, refusal->message);
        if (auto *control = findChild<QWidget *>(refusal->control))
            control->setFocus();
        return false;
    }
    // The main list can be used without a null test from here on: fill() gives a position of 1 or
    // more only when there is one.
    const int row = int(m_position - 1);
    if (StoreBbsSetting(e, stores, m_position))
        m_context.mainList->renameRow(row, e.registeredName);
    m_context.mainList->makeCurrent(row);
    // The record stays stored in memory and reaches the file at the latest at exit; the dialog
    // stays open so that the user learns of the failure.
    if (const IoStatus status = m_context.files.writeBbsList(); !status) {
        m_context.prompts.showMessage(this, status.message);
        return false;
    }
    return true;
}

// NewRegistrationMode is left as it is. accept() does not pass through reject(), so a new board
// stays in the list all the same.
void BbsSettingDialog::ok()
{
    if (store())
        accept();
}

// Once a new board is stored and written it counts as an existing one, and a later Cancel no
// longer removes it. If store() fails, the mode stays as it was.
void BbsSettingDialog::apply()
{
    if (store())
        m_context.state.NewRegistrationMode = false;
}

// Runs for Cancel, for Esc and for the window's close button, since QDialog sends all three here.
// For an existing board it only closes the dialog, and changes already applied remain.
void BbsSettingDialog::reject()
{
    if (m_context.state.NewRegistrationMode && !m_context.stores.bbsList.isEmpty()) {
        // Positions count from 1, so with five boards this removes position 5. It relies on the
        // new board being the last one, in the store as well as in the main list.
        m_context.stores.bbsList.removeAt(m_context.stores.bbsList.count());
        if (m_context.mainList)
            m_context.mainList->removeLastRow();
    }
    QDialog::reject();
}

void BbsSettingDialog::typeSetting()
{
    if (m_type->currentIndex() < 0) {
        m_context.prompts.showMessage(this, QString::fromUtf8(NoTypeSelectedMessage));
        return;
    }
    // The mode is shared state and may still be true from an earlier new type, so it is set before
    // the type dialog is built.
    m_context.state.NewTypeMode = false;
    openTypeDialog(false);
}

void BbsSettingDialog::typeNew()
{
    m_context.state.NewTypeMode = true;
    openTypeDialog(true);
}

void BbsSettingDialog::typeDelete()
{
    const int index = m_type->currentIndex();
    if (index < 0) {
        m_context.prompts.showMessage(this, QString::fromUtf8(NoTypeSelectedMessage));
        return;
    }
    if (!m_context.prompts.askOkCancel(this, QString::fromUtf8(DeleteTypeQuestion)))
        return;
    // Goes by the stored board records, not by what is chosen in this dialog but not yet stored.
    // One board using the type is enough to keep it.
    const QStringList users = TypeUsers(m_context.stores.bbsList, m_type->itemText(index));
    if (!users.isEmpty()) {
        m_context.prompts.showMessage(this, TypeInUseMessage(users));
        return;
    }
    // type.lst follows at its next write; the board list does not name the type.
    m_context.stores.bbsTypeList.removeAt(index + 1);
    // The combo has to lose the same type as the list: index 2 here is position 3 there. Otherwise
    // index + 1 would point at the wrong record from then on.
    m_type->removeItem(index);
    // count() is read after the removal, so it is the number of types left.
    m_type->setCurrentIndex(ComboIndexAfterDelete(index, m_type->count()));
}

void BbsSettingDialog::browseDirectory()
{
    if (const std::optional<QString> picked = m_context.pickers.pickDirectory(
            this, m_inputDir->text(), m_context.stores.settings.DefaultDirectory))
        m_inputDir->setText(*picked);
}

void BbsSettingDialog::browseFile()
{
    if (const std::optional<QString> picked = m_context.pickers.pickFile(
            this, m_outputFile->text(), m_title->text(), m_context.stores.settings.DefaultDirectory))
        m_outputFile->setText(*picked);
}

void BbsSettingDialog::pageEncodingChosen()
{
    if (const std::optional<Refusal> refusal
        = CheckOutputTitle(m_outputFile->text(), m_title->text(), m_encoding->currentData().toString()))
        m_context.prompts.showMessage(this, refusal->message);
    // The line under the type box said what the pages gave in the encoding before.
    judgeAgain(DetectionUse::TellOnly);
}

void BbsSettingDialog::openTypeDialog(bool newType)
{
    // A new type is appended blank; the type dialog's Cancel removes it again, its OK or Apply
    // adds it to the combo.
    if (newType)
        AppendNewType(m_context.stores.bbsTypeList);
    // Gets the combo itself, so that it can list a new type there, and the page source as the
    // boxes give it now.
    TypeSettingDialog dialog(m_context, this, m_type, pagesSource());
    dialog.exec();
}

BoardPagesSource BbsSettingDialog::pagesSource() const
{
    // An encoding the program does not know reads as the default: the line then says what that
    // reading finds, and O K refuses the encoding anyway.
    const TextEncoding encoding
        = PageEncodingOf(m_encoding->currentData().toString()).value_or(TextEncoding::Cp932);
    // Taken from the boxes and not from the record, so detection can be tried on a directory or
    // encoding that has not been stored.
    return { m_inputDir->text(), m_title->text(), m_outputFile->text(), encoding };
}

void BbsSettingDialog::showDetection(const BoardTypeCheck *check)
{
    if (check)
        showCheck(*check, DetectionUse::TellOnly);
    else
        m_typeDetection->setText(QString::fromUtf8(DetectionStoppedLine));
}

void BbsSettingDialog::showCheck(const BoardTypeCheck &check, DetectionUse use)
{
    m_typeDetection->setText(DetectionLine(check, m_context.stores.bbsTypeList));
    if (check.detection.best && use == DetectionUse::Choose)
        m_type->setCurrentIndex(int(*check.detection.best - 1));
}

void BbsSettingDialog::judgeAgain(DetectionUse use)
{
    const BoardPagesSource source = pagesSource();
    const BbsTypeList types = m_context.stores.bbsTypeList;
    RunPageWork<BoardTypeCheck>(
        this, QString::fromUtf8(JudgingTypeText),
        [source, types](WorkWatch &watch) { return DetectBoardType(source, types, &watch); },
        [this, use](const BoardTypeCheck &check) { showCheck(check, use); },
        [this] { showDetection(nullptr); });
}

void BbsSettingDialog::detectType()
{
    const BoardPagesSource source = pagesSource();
    const BbsTypeList types = m_context.stores.bbsTypeList;
    RunPageWork<TypeJudgement>(
        this, QString::fromUtf8(JudgingTypeText),
        [source, types](WorkWatch &watch) { return JudgeBoardType(source, types, &watch); },
        [this, source](const TypeJudgement &judgement) { judged(source, judgement); },
        [this] { showDetection(nullptr); });
}

void BbsSettingDialog::judged(const BoardPagesSource &source, const TypeJudgement &judgement)
{
    showCheck(judgement.check, DetectionUse::Choose);
    if (judgement.check.detection.best)
        return;
    if (!judgement.guess) {
        m_context.prompts.showMessage(this, m_typeDetection->text());
        return;
    }
    if (!judgement.guess->type) {
        m_context.prompts.showMessage(this, GuessFailureMessage(*judgement.guess));
        return;
    }
    if (!m_context.prompts.askOkCancel(this, judgement.offer))
        return;
    // Opened as for 新規登録, on the worked-out type instead of a blank one: Cancel removes it
    // again, O K or Apply lists it in the combo and chooses it.
    const QString name = ProposeGuessedTypeName(source.title, m_context.stores.bbsTypeList);
    m_context.stores.bbsTypeList.append(*judgement.guess->type);
    m_context.state.NewTypeMode = true;
    TypeSettingDialog dialog(m_context, this, m_type, source);
    dialog.proposeName(name);
    // Not exec()'s result alone: after an Apply, Esc keeps the type too, and the line under the
    // combo must then say what the list with it finds.
    if (dialog.exec() == QDialog::Accepted || dialog.stored())
        judgeAgain(DetectionUse::Choose);
}

void BbsSettingDialog::openSerialDialog()
{
    SerialSettingDialog dialog(m_context, this);
    dialog.exec();
}
