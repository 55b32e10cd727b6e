#include "serialsettingdialog.h"

#include "mainlist.h"

#include <ui/logic/serialsettinglogic.h>
#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>
#include <ui/widgets/prompts.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sizes are in twips, 1440 to the inch, so 10320 is about 7.2 inches.
constexpr double WindowWidth = 10320;
constexpr double WindowHeight = 3990;
constexpr double NumberBoxWidth = 615;

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

// The boxes in use have the window background; the others the button face, like the frame.
void ShowBoxInUse(QLineEdit *box, bool inUse)
{
    // A disabled box draws with the Disabled colour group and an enabled one with Active or
    // Inactive, so the same face goes into all three. It is taken from the application's palette,
    // not the box's own, because the box's Base colour may already hold the face of an earlier
    // call.
    box->setEnabled(inUse);
    const QPalette standard = QApplication::palette(box);
    const QColor face = standard.color(QPalette::Active, inUse ? QPalette::Base : QPalette::Button);
    QPalette palette = box->palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::Base, face);
    box->setPalette(palette);
}

} // namespace

SerialSettingDialog::SerialSettingDialog(AppContext context, QWidget *opener)
    : QDialog(opener)
    , m_context(context)
{
    setObjectName(u"frmSerialSetting"_s);
    setWindowTitle(u"連番ファイルの設定"_s);
    setFont(FormFont());
    m_position = m_context.mainList ? m_context.mainList->currentRow() + 1 : 0;

    // Built in reading order, which is also the order of Tab.
    QWidget *sizeFrame = buildSizeFrame();
    auto *nameRules = new QVBoxLayout;
    nameRules->addWidget(buildNameRuleFrame(1, { u"１桁で開始"_s, u"２桁で開始"_s, u"３桁で開始"_s },
        { u"（例： log_1.htm , log_10.htm , log_100.htm ...）"_s,
            u"（例： log_01.htm , log_10.htm , log_100.htm ...）"_s,
            u"（例： log_001.htm , log_010.htm , log_100.htm ...）"_s }));
    nameRules->addWidget(buildNameRuleFrame(2,
        { u"アンダースコアをはさむ"_s, u"ハイフンをはさむ"_s, u"ブランクをはさむ"_s, u"何もはさまない"_s },
        { u"（例:log_001.htm）"_s, u"（例:log-001.htm）"_s, u"（例:log 001.htm）"_s,
            u"（例:log001.htm）"_s }));
    nameRules->addStretch();

    auto *layout = new QHBoxLayout(this);
    auto *sizeColumn = new QVBoxLayout;
    sizeColumn->addWidget(sizeFrame);
    sizeColumn->addStretch();
    layout->addLayout(sizeColumn);
    layout->addLayout(nameRules);
    layout->addLayout(buildButtons());

    const BbsList &boards = m_context.stores.bbsList;
    fill(SerialEntriesFromBoard(
        m_position >= 1 && m_position <= boards.count() ? boards.at(m_position) : BbsRecord {}));
    MakeFixedDialog(this, WindowWidth, WindowHeight);
    NameByLabels(this);
    PlaceBelowRight(this, opener);
}

QWidget *SerialSettingDialog::buildSizeFrame()
{
    auto *frame = new QGroupBox(u"連番ファイルの大きさ"_s, this);
    frame->setObjectName(u"fraMakeRule"_s);
    m_makeRule = new QButtonGroup(this);
    auto *grid = new QGridLayout(frame);
    // The empty first column indents the boxes below their option button, which spans all four
    // columns.
    grid->setColumnMinimumWidth(0, Twips(this, 240));

    // One line of the grid: label, box and unit. box points at the member that receives the new
    // line edit, so the loop below can set all four members. boxName becomes the object name by
    // which apply finds a refused box.
    struct Row
    {
        QLineEdit **box;
        const char *boxName;
        const char *labelName;
        QString label;
        const char *unitName;
        QString unit;
    };
    const QString serialLabel = u"連番ファイルの記事："_s;
    const QString outputLabel = u"出力ファイルの記事："_s;
    const Row rows[2][2] = {
        { { &m_serialArticleSize, "txtSerialArticleSize", "lblSerialArticleSize", serialLabel,
              "lblSerialArticleSizeUnit", u"件"_s },
            { &m_outputArticleSize, "txtOutputArticleSize", "lblOutputArticleSize", outputLabel,
                "lblOutputArticleSizeUnit", u"件以上"_s } },
        { { &m_serialByteSize, "txtSerialByteSize", "lblSerialByteSize", serialLabel, "lblSerialByteSizeUnit",
              u"KB 前後"_s },
            { &m_outputByteSize, "txtOutputByteSize", "lblOutputByteSize", outputLabel,
                "lblOutputByteSizeUnit", u"KB 以上"_s } },
    };
    const QString captions[2] = { u"記事の件数で指定"_s, u"記事の合計バイト数で指定"_s };
    // Runs on across both rules: the first option takes grid row 0 and its boxes rows 1 and 2, the
    // second option row 3 and its boxes rows 4 and 5.
    int line = 0;
    for (int rule = 0; rule < 2; ++rule) {
        auto *option = new QRadioButton(captions[rule], frame);
        option->setObjectName(u"optMakeRule_%1"_s.arg(rule));
        // The button's id is the rule itself. fill and entries convert between this id and
        // SerialSizeRule, and showRule compares it with 0 and 1, so the three must stay in step.
        m_makeRule->addButton(option, rule);
        grid->addWidget(option, line++, 0, 1, 4);
        for (const Row &row : rows[rule]) {
            auto *box = new QLineEdit(frame);
            box->setObjectName(QLatin1String(row.boxName));
            box->setAlignment(Qt::AlignRight);
            box->setFixedWidth(Twips(this, NumberBoxWidth));
            *row.box = box;
            grid->addWidget(MakeLabel(frame, QLatin1String(row.labelName), row.label, box), line, 1);
            grid->addWidget(box, line, 2);
            grid->addWidget(MakeLabel(frame, QLatin1String(row.unitName), row.unit, box), line, 3);
            ++line;
        }
    }
    grid->setColumnStretch(3, 1);
    MakeOptionGroupKeys(m_makeRule->buttons());
    // idClicked comes only from the user's clicks, not from setChecked, which is why fill calls
    // showRule itself.
    connect(m_makeRule, &QButtonGroup::idClicked, this, &SerialSettingDialog::showRule);
    return frame;
}

// frameNumber must be 1 or 2, as it picks the slot in m_nameRule. examples needs an entry for each
// caption, since both are read with the same index.
QWidget *SerialSettingDialog::buildNameRuleFrame(
    int frameNumber, const QStringList &captions, const QStringList &examples)
{
    auto *frame = new QGroupBox(u"連番ファイル名の付け方 %1"_s.arg(frameNumber), this);
    frame->setObjectName(u"fraSerialNameRule_%1"_s.arg(frameNumber));
    auto *group = new QButtonGroup(this);
    m_nameRule[frameNumber - 1] = group;
    auto *grid = new QGridLayout(frame);
    grid->setVerticalSpacing(0);
    for (int i = 0; i < captions.size(); ++i) {
        auto *option = new QRadioButton(captions[i], frame);
        option->setObjectName(u"optSerialNameRule_%1_%2"_s.arg(frameNumber).arg(i));
        // The index is the value stored as the name rule: 0 to 2 in the first frame, 0 to 3 in the
        // second. Reordering the captions would change what stored values mean.
        group->addButton(option, i);
        grid->addWidget(option, i, 0);
        grid->addWidget(
            MakeLabel(frame, u"lblSerialNameRule_%1_%2"_s.arg(frameNumber).arg(i), examples[i], option), i,
            1);
    }
    grid->setColumnStretch(1, 1);
    MakeOptionGroupKeys(group->buttons());
    return frame;
}

QLayout *SerialSettingDialog::buildButtons()
{
    QPushButton *ok = MakeButton(this, "cmdOK", u"O K"_s);
    QPushButton *cancel = MakeButton(this, "cmdCancel", u"キャンセル"_s);
    QPushButton *applyButton = MakeButton(this, "cmdApply", u"適 用"_s);
    ok->setAutoDefault(true);
    ok->setDefault(true);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : { ok, cancel, applyButton }) {
        button->setMinimumSize(TwipsSize(this, 1215, 375));
        buttons->addWidget(button);
    }
    buttons->addStretch();
    // Cancel only closes the window; what an earlier Apply stored stays stored.
    connect(ok, &QPushButton::clicked, this, &SerialSettingDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &SerialSettingDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &SerialSettingDialog::apply);
    return buttons;
}

void SerialSettingDialog::fill(const SerialEntries &e)
{
    // makeRule must match one of the two button ids, because the button is used without a null
    // check.
    m_makeRule->button(int(e.makeRule))->setChecked(true);
    showRule(int(e.makeRule));
    m_serialArticleSize->setText(e.serialArticleSize);
    m_outputArticleSize->setText(e.outputArticleSize);
    m_serialByteSize->setText(e.serialByteSize);
    m_outputByteSize->setText(e.outputByteSize);
    for (int frame = 0; frame < 2; ++frame) {
        const int chosen = frame == 0 ? e.nameRule1 : e.nameRule2;
        // A value without a button, such as 3 in the first frame, leaves that group with no
        // choice, and entries then reads -1 for it.
        if (QAbstractButton *option = m_nameRule[frame]->button(chosen))
            option->setChecked(true);
    }
}

SerialEntries SerialSettingDialog::entries() const
{
    SerialEntries e;
    // Any id other than Kilobytes, including -1 for no choice, counts as ArticleCount.
    e.makeRule = m_makeRule->checkedId() == int(SerialSizeRule::Kilobytes) ? SerialSizeRule::Kilobytes
                                                                           : SerialSizeRule::ArticleCount;
    // All four texts are read as typed, the disabled boxes included, so the sizes of the rule not
    // in use are passed on too.
    e.serialArticleSize = m_serialArticleSize->text();
    e.outputArticleSize = m_outputArticleSize->text();
    e.serialByteSize = m_serialByteSize->text();
    e.outputByteSize = m_outputByteSize->text();
    e.nameRule1 = m_nameRule[0]->checkedId();
    e.nameRule2 = m_nameRule[1]->checkedId();
    return e;
}

void SerialSettingDialog::showRule(int rule)
{
    ShowBoxInUse(m_serialArticleSize, rule == 0);
    ShowBoxInUse(m_outputArticleSize, rule == 0);
    ShowBoxInUse(m_serialByteSize, rule == 1);
    ShowBoxInUse(m_outputByteSize, rule == 1);
}

bool SerialSettingDialog::apply()
{
    SerialEntries e = entries();
    // Checking comes before rounding and storing, so a refusal changes neither the boxes nor the
    // records.
    if (const std::optional<Refusal> refusal = CheckSerialEntries(e)) {
        m_context.prompts.showMessage(this, refusal->message);
        // The refusal names its control by object name. If no line edit has that name, the message
        // alone is shown.
        if (auto *box = findChild<QLineEdit *>(refusal->control)) {
            box->setFocus();
            box->selectAll();
        }
        return false;
    }
    // Rounding changes e in place, and the boxes are rewritten from it so that they show the
    // values handed to the store.
    RoundUpSizes(e);
    m_serialArticleSize->setText(e.serialArticleSize);
    m_outputArticleSize->setText(e.outputArticleSize);
    m_serialByteSize->setText(e.serialByteSize);
    m_outputByteSize->setText(e.outputByteSize);
    if (!ApplySerialEntries(e, m_position, m_context.stores)) {
        m_context.prompts.showMessage(this, QString::fromUtf8(SerialUnexpectedErrorMessage));
        return false;
    }
    return true;
}

void SerialSettingDialog::ok()
{
    if (apply())
        accept();
}
