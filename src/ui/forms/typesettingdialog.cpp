#include "typesettingdialog.h"

#include <ui/logic/typesettinglogic.h>
#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>
#include <ui/widgets/pagework.h>
#include <ui/widgets/prompts.h>
#include <ui/widgets/typedtext.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextLayout>
#include <QtMath>

using namespace Qt::Literals::StringLiterals;

// The form is laid out at fixed twips positions rather than by layouts: the boxes and
// frames interlock in a way no grid reproduces. A control whose caption the installed font
// would cut grows to its size hint, and frames and the window grow to hold what grew.

namespace {

constexpr double WindowWidth = 9855;
constexpr double WindowHeight = 5940;
// Room kept between grown contents and the right or bottom edge of a frame or the window.
constexpr double GrowMargin = 120;

// How a control may grow past its size in twips: buttons to their size hint; check boxes and
// option buttons as wide as their caption and as high as a line of it, centred on their place
// in twips (their hint's extra padding would push into the option below); boxes only
// in height, as a one-line box needs; multi-line boxes and frames not at all.
enum class Grow { None, Height, Caption, Both };

// The height of one line of the control's caption, fallback fonts included: the Japanese
// glyphs come from another font than the one asked for, and stand taller than its metrics say.
int CaptionLineHeight(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    QTextLayout layout(button ? button->text() : QString(), widget->font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return qCeil(line.height());
}

void PlaceAt(QWidget *widget, double left, double top, double width, double height, Grow grow = Grow::Both)
{
    QRect rect = TwipsRect(widget, left, top, width, height);
    const QSize hint = widget->sizeHint();
    switch (grow) {
    case Grow::None:
        break;
    case Grow::Height:
        rect.setHeight(qMax(rect.height(), hint.height()));
        break;
    case Grow::Caption: {
        const int lineHeight = CaptionLineHeight(widget) + 2;
        const int grown = qMax(rect.height(), qMin(hint.height(), lineHeight));
        rect.setWidth(qMax(rect.width(), hint.width()));
        rect.moveTop(rect.top() - (grown - rect.height()) / 2);
        rect.setHeight(grown);
        break;
    }
    case Grow::Both:
        rect.setSize(rect.size().expandedTo(hint));
        break;
    }
    widget->setGeometry(rect);
}

// A label sized to its caption ("auto" size), the buddy of the control it names. A label
// above its control rises where the font makes it taller than its twips height, so that it ends
// where the control begins.
QLabel *MakeLabel(
    QWidget *parent, const QString &name, const QString &caption, QWidget *buddy, double left, double top)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    label->resize(label->sizeHint());
    int y = Twips(label, top);
    if (buddy->y() > y)
        y = qMin(y, buddy->y() - label->height());
    label->move(Twips(label, left), y);
    return label;
}

// A multi-line box; Tab moves on, as in every other box of the program.
QPlainTextEdit *MakeTextBox(QWidget *parent, const QString &name, bool bothScrollBars)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (bothScrollBars) {
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    return box;
}

// At a fractional scale (144 dpi draws 1.5 device pixels to a pixel) a box whose viewport
// ends between two device pixels has its bottom or right border painted over by the
// viewport. The box grows by the pixels it needs for its viewport to end on whole ones.
void GrowToWholeDevicePixels(QAbstractScrollArea *box)
{
    const qreal ratio = box->devicePixelRatioF();
    const auto whole = [ratio](int pixels) {
        const qreal device = pixels * ratio;
        return qAbs(device - qRound(device)) < 0.01;
    };
    const QPoint origin = box->mapTo(box->window(), QPoint(0, 0));
    const int frame = box->frameWidth();
    QSize size = box->size();
    for (int grown = 0; grown < 4 && !whole(origin.y() + size.height() - frame); ++grown)
        size.rheight() += 1;
    for (int grown = 0; grown < 4 && !whole(origin.x() + size.width() - frame); ++grown)
        size.rwidth() += 1;
    box->resize(size);
}

void GrowToHold(QWidget *container)
{
    const int margin = Twips(container, GrowMargin);
    const QRect children = container->childrenRect();
    container->resize(
        container->size().expandedTo(QSize(children.right() + 1 + margin, children.bottom() + 1 + margin)));
}

} // namespace

TypeSettingDialog::TypeSettingDialog(
    AppContext context, QWidget *opener, QComboBox *cboType, BoardPagesSource pages)
    : QDialog(opener)
    , m_context(context)
    , m_cboType(cboType)
    , m_pages(std::move(pages))
{
    setObjectName(u"frmTypeSetting"_s);
    setWindowTitle(u"BBS タイプの設定"_s);
    // The font first, so that every size hint below is taken in it.
    setFont(FormFont());
    m_position = EditedTypePosition(m_context.state.NewTypeMode, m_cboType ? m_cboType->currentIndex() : -1,
        m_context.stores.bbsTypeList.count());
    buildControls();
    // No default button: Enter in a multi-line box starts a new line.
    KeepWithoutDefaultButton(this);
    const BbsTypeList &types = m_context.stores.bbsTypeList;
    fill(TypeEntriesFromRecord(
        m_position >= 1 && m_position <= types.count() ? types.at(m_position) : BbsTypeRecord {}));
    fitWindow();
    NameByLabels(this);
    PlaceBelowRight(this, opener);
    m_typeName->setFocus();
}

void TypeSettingDialog::buildControls()
{
    m_typeName = new QLineEdit(this);
    m_typeName->setObjectName(u"txtTypeName"_s);
    PlaceAt(m_typeName, 1560, 240, 4935, 285, Grow::Height);
    MakeLabel(this, u"lblTypeName"_s, u"BBS タイプ名"_s, m_typeName, 240, 240);

    buildDivisionFrame();
    buildKeyWordFrame();

    m_blockquote = new QCheckBox(u"記事本文中に区切りタグが出てくる可能性あり"_s, this);
    m_blockquote->setObjectName(u"chkArticleBlockquote"_s);
    PlaceAt(m_blockquote, 4560, 3720, 4215, 375, Grow::Caption);

    buildTimeControls();

    m_comment = MakeTextBox(this, u"txtComment"_s, false);
    PlaceAt(m_comment, 6480, 4560, 1695, 1095, Grow::None);
    MakeLabel(this, u"lblComment"_s, u"コメント"_s, m_comment, 6480, 4320);

    QPushButton *ok = MakeButton(this, "cmdOK", u"O K"_s);
    QPushButton *cancel = MakeButton(this, "cmdCancel", u"キャンセル"_s);
    QPushButton *applyButton = MakeButton(this, "cmdApply", u"適 用"_s);
    PlaceAt(ok, 8400, 4320, 1215, 375);
    PlaceAt(cancel, 8400, 4800, 1215, 375);
    PlaceAt(applyButton, 8400, 5280, 1215, 375);
    // Our own button, right of the name: the boxes as they stand, tried on the board's pages.
    QPushButton *checkButton = MakeButton(this, "cmdCheckWithPages", u"ページで確認"_s);
    PlaceAt(checkButton, 8160, 195, 1455, 375);
    // Tab reaches it where it stands, right of the name, not after the last button.
    setTabOrder(m_typeName, checkButton);
    connect(checkButton, &QPushButton::clicked, this, &TypeSettingDialog::checkWithPages);
    connect(ok, &QPushButton::clicked, this, &TypeSettingDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &TypeSettingDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &TypeSettingDialog::apply);
}

void TypeSettingDialog::buildDivisionFrame()
{
    m_divisionFrame = new QGroupBox(u"記事の区切りタグ記述"_s, this);
    m_divisionFrame->setObjectName(u"fraArticleDivision"_s);
    PlaceAt(m_divisionFrame, 240, 720, 4095, 3735, Grow::None);
    const QString captions[3] = { u"冒頭記事の上の区切り"_s, u"記事間の区切り"_s, u"末尾記事の下の区切り"_s };
    for (int k = 0; k < 3; ++k) {
        const double top = 360 + k * 1080;
        m_divisions[k] = MakeTextBox(m_divisionFrame, u"txtArticleDivision_%1"_s.arg(k), true);
        PlaceAt(m_divisions[k], 240, top + 240, 3615, 735, Grow::None);
        MakeLabel(m_divisionFrame, u"lblArticleDivision_%1"_s.arg(k), captions[k], m_divisions[k], 240, top);
    }
    GrowToHold(m_divisionFrame);
}

void TypeSettingDialog::buildKeyWordFrame()
{
    m_keyWordFrame = new QGroupBox(u"記事部分を識別するキーワード"_s, this);
    m_keyWordFrame->setObjectName(u"fraArticleKeyWord"_s);
    PlaceAt(m_keyWordFrame, 4440, 720, 5175, 2775, Grow::None);

    m_keyWord = MakeTextBox(m_keyWordFrame, u"txtArticleKeyWord"_s, true);
    PlaceAt(m_keyWord, 240, 600, 3615, 735, Grow::None);
    MakeLabel(m_keyWordFrame, u"Label3"_s, u"追加するキーワード"_s, m_keyWord, 240, 360);
    QPushButton *add = MakeButton(m_keyWordFrame, "cmdArticleKeyWordAdd", u"追 加"_s);
    PlaceAt(add, 3960, 600, 975, 375);

    m_keyWords = new QListWidget(m_keyWordFrame);
    m_keyWords->setObjectName(u"lstArticleKeyWord"_s);
    m_keyWords->setSelectionMode(QAbstractItemView::SingleSelection);
    PlaceAt(m_keyWords, 240, 1680, 3615, 840, Grow::None);
    GrowToWholeDevicePixels(m_keyWords);
    MakeLabel(m_keyWordFrame, u"Label4"_s, u"登録されているキーワード"_s, m_keyWords, 240, 1440);
    QPushButton *edit = MakeButton(m_keyWordFrame, "cmdArticleKeyWordEdit", u"編 集"_s);
    QPushButton *remove = MakeButton(m_keyWordFrame, "cmdArticleKeyWordDelete", u"削 除"_s);
    PlaceAt(edit, 3960, 1680, 975, 375);
    PlaceAt(remove, 3960, 2160, 975, 375);
    GrowToHold(m_keyWordFrame);

    connect(add, &QPushButton::clicked, this, &TypeSettingDialog::addKeyWord);
    connect(edit, &QPushButton::clicked, this, &TypeSettingDialog::editKeyWord);
    connect(remove, &QPushButton::clicked, this, &TypeSettingDialog::deleteKeyWord);
}

void TypeSettingDialog::buildTimeControls()
{
    m_timeKeyWord = MakeTextBox(this, u"txtTimeKeyWord"_s, true);
    PlaceAt(m_timeKeyWord, 480, 4920, 3615, 735, Grow::None);
    MakeLabel(this, u"lblTimeKeyWord"_s, u"投稿日時を識別するキーワード"_s, m_timeKeyWord, 480, 4680);

    m_timeFrame = new QGroupBox(u"投稿日時の表示"_s, this);
    m_timeFrame->setObjectName(u"fraTimePosition"_s);
    PlaceAt(m_timeFrame, 4320, 4440, 2055, 1215, Grow::None);
    m_timeBefore = new QRadioButton(u"記事本文より前"_s, m_timeFrame);
    m_timeBefore->setObjectName(u"optTimePosition_0"_s);
    m_timeAfter = new QRadioButton(u"記事本文より後"_s, m_timeFrame);
    m_timeAfter->setObjectName(u"optTimePosition_1"_s);
    PlaceAt(m_timeBefore, 240, 360, 1695, 255, Grow::Caption);
    PlaceAt(m_timeAfter, 240, 720, 1695, 255, Grow::Caption);
    MakeOptionGroupKeys({ m_timeBefore, m_timeAfter });
    GrowToHold(m_timeFrame);
}

void TypeSettingDialog::fitWindow()
{
    MakeFixedDialog(this, WindowWidth, WindowHeight);
    const int margin = Twips(this, GrowMargin);
    const QRect children = childrenRect();
    setFixedSize(size().expandedTo(QSize(children.right() + 1 + margin, children.bottom() + 1 + margin)));
}

void TypeSettingDialog::fill(const TypeEntries &e)
{
    m_typeName->setText(e.typeName);
    for (int k = 0; k < 3; ++k)
        m_divisions[k]->setPlainText(e.divisions.value(k));
    setKeyWordItems(e.keyWords);
    m_blockquote->setChecked(e.blockquote);
    m_timeKeyWord->setPlainText(e.timeKeyWord);
    (e.timeAfterBody ? m_timeAfter : m_timeBefore)->setChecked(true);
    m_comment->setPlainText(e.comment);
}

TypeEntries TypeSettingDialog::entries() const
{
    TypeEntries e;
    e.typeName = m_typeName->text();
    for (QPlainTextEdit *box : m_divisions)
        e.divisions << box->toPlainText();
    e.keyWords = keyWordItems();
    e.blockquote = m_blockquote->isChecked();
    e.timeKeyWord = m_timeKeyWord->toPlainText();
    e.timeAfterBody = !m_timeBefore->isChecked();
    e.comment = m_comment->toPlainText();
    return e;
}

QStringList TypeSettingDialog::keyWordItems() const
{
    QStringList items;
    for (int row = 0; row < m_keyWords->count(); ++row)
        items << m_keyWords->item(row)->text();
    return items;
}

void TypeSettingDialog::setKeyWordItems(const QStringList &items)
{
    m_keyWords->clear();
    m_keyWords->addItems(items);
}

void TypeSettingDialog::refuse(const Refusal &refusal)
{
    m_context.prompts.showMessage(this, refusal.message);
    if (auto *control = findChild<QWidget *>(refusal.control))
        control->setFocus();
}

void TypeSettingDialog::addKeyWord()
{
    FoldTypedText(m_keyWord);
    QStringList items = keyWordItems();
    QString entry = m_keyWord->toPlainText();
    if (const std::optional<QString> message = AddKeyWord(items, entry)) {
        refuse({ *message, m_keyWord->objectName() });
        return;
    }
    m_keyWords->addItem(items.last());
    m_keyWord->setPlainText(entry);
}

void TypeSettingDialog::editKeyWord()
{
    const QList<QListWidgetItem *> selected = m_keyWords->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_keyWords->row(selected.first());
    QStringList items = keyWordItems();
    QString entry = m_keyWord->toPlainText();
    if (const std::optional<QString> message = EditKeyWord(items, row, entry)) {
        m_context.prompts.showMessage(this, *message);
        return;
    }
    takeKeyWord(row);
    m_keyWord->setPlainText(entry);
    m_keyWord->setFocus();
}

void TypeSettingDialog::deleteKeyWord()
{
    const QList<QListWidgetItem *> selected = m_keyWords->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_keyWords->row(selected.first());
    if (const std::optional<QString> message = CheckKeyWordSelectedForDelete(row)) {
        m_context.prompts.showMessage(this, *message);
        return;
    }
    if (m_context.prompts.askOkCancel(this, QString::fromUtf8(DeleteKeyWordQuestion)))
        takeKeyWord(row);
}

void TypeSettingDialog::takeKeyWord(int row)
{
    delete m_keyWords->takeItem(row);
    // The list would select the next keyword by itself, and a second 編 集 or 削 除 would then
    // take one the user never chose.
    m_keyWords->setCurrentRow(-1);
    m_keyWords->clearSelection();
}

void TypeSettingDialog::foldTypedBoxes()
{
    // The keyword list holds what was added (folded then) or read from type.lst (kept as read).
    FoldTypedText(m_typeName);
    for (QPlainTextEdit *box : m_divisions)
        FoldTypedText(box);
    FoldTypedText(m_timeKeyWord);
    FoldTypedText(m_comment);
}

bool TypeSettingDialog::apply()
{
    foldTypedBoxes();
    const TypeEntries e = entries();
    if (const std::optional<Refusal> refusal
        = CheckTypeEntries(e, m_context.stores.bbsTypeList, m_position)) {
        refuse(*refusal);
        return false;
    }
    const TypeApplyResult result
        = ApplyTypeEntries(e, m_position, m_context.stores, m_context.files, m_context.state);
    m_stored = true;
    if (m_cboType && result.addToCombo) {
        m_cboType->addItem(result.newName);
        m_cboType->setCurrentIndex(m_cboType->count() - 1);
    } else if (m_cboType && result.renameInCombo && m_cboType->currentIndex() >= 0) {
        m_cboType->setItemText(m_cboType->currentIndex(), result.newName);
    }
    if (!result.failures.isEmpty())
        m_context.prompts.showMessage(this, result.failures.join(u"\r\n"_s));
    return true;
}

void TypeSettingDialog::ok()
{
    if (apply()) {
        m_closed = true;
        accept();
    }
}

void TypeSettingDialog::reject()
{
    // Once only: a second close must not take another type off the list.
    if (!m_closed)
        CancelTypeDialog(m_context.stores.bbsTypeList, m_context.state);
    m_closed = true;
    QDialog::reject();
}

void TypeSettingDialog::proposeName(const QString &name) { m_typeName->setText(name); }

void TypeSettingDialog::checkWithPages()
{
    // The pages are cut with the fields as O K would store them.
    foldTypedBoxes();
    const BbsTypeRecord type = TypeFromEntries(entries());
    RunPageWork<std::optional<QString>>(
        this, QString::fromUtf8(CheckingWithPagesText),
        [pages = m_pages, type](WorkWatch &watch) { return CheckWithPagesReport(pages, type, &watch); },
        [this](std::optional<QString> report) {
            if (report)
                m_context.prompts.showMessage(this, *report);
        });
}
