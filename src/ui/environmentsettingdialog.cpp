/*
 * Edits the program-wide settings in one small dialog. The constructor builds the controls and
 * fills them from the settings store; fill() and entries() are mirror images that carry the same
 * five values between the controls and an EnvironmentEntries. apply() hands entries() to
 * StoreEnvironmentEntries() and, unless that refuses, has the settings file written. O K is
 * apply() followed by closing, while Cancel closes without storing, so whatever an earlier Apply
 * stored stays stored.
 */
#include "environmentsettingdialog.h"

#include "formgeometry.h"
#include "formparts.h"
#include "logic/environmentsettinglogic.h"
#include "pickers.h"
#include "prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// In twips, 1440 to the inch: 4350 by 3480 comes to 290 by 232 pixels at 96 dpi.
constexpr double WindowWidth = 4350;
constexpr double WindowHeight = 3480;
// The picker that 参照 opens writes into this dialog's box.
constexpr int EnvironmentDirPickerCaller = 2;

QCheckBox *MakeCheckBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The buttons keep at least their designed size.
QPushButton *MakeSizedButton(QWidget *parent, const char *name, const QString &caption)
{
    QPushButton *button = MakeButton(parent, name, caption);
    button->setMinimumSize(TwipsSize(parent, 1215, 375));
    return button;
}

} // namespace

// The context is copied, but its members are references, so the dialog works on the caller's own
// stores and state, which must outlive it.
EnvironmentSettingDialog::EnvironmentSettingDialog(AppContext context, QWidget *opener)
    : QDialog(opener)
    , m_context(context)
{
    setObjectName(QStringLiteral("frmEnvironmentSetting"));
    setWindowTitle(QStringLiteral("環境設定"));
    setFont(FormFont());

    m_saveWindowPosition
        = MakeCheckBox(this, "chkSaveWindowPosition", QStringLiteral("ウインドウ位置を記憶する"));
    m_showBindLog = MakeCheckBox(this, "chkShowBindLog", QStringLiteral("結合操作後に操作ログを表示する"));
    m_logHistory = new QLineEdit(this);
    // apply() finds a refused box by its object name, so this name has to stay the one that the
    // refusal carries.
    m_logHistory->setObjectName(QStringLiteral("txtLogHistory"));
    m_logHistory->setAlignment(Qt::AlignRight);
    m_logHistory->setFixedWidth(Twips(this, 615));
    auto *logLabel = new QLabel(QStringLiteral("操作ログの記録件数 ："), this);
    logLabel->setObjectName(QStringLiteral("lblLogHistory"));
    logLabel->setBuddy(m_logHistory);
    m_autoDelete
        = MakeCheckBox(this, "chkAutoDelete", QStringLiteral("使用済み入力ファイルを自動的に削除する"));
    auto *directoryLabel = new QLabel(QStringLiteral("標準ディレクトリ （フルパス指定）"), this);
    directoryLabel->setObjectName(QStringLiteral("lblDefaultDirectory"));
    QPushButton *browseButton = MakeSizedButton(this, "cmdBrowse", QStringLiteral("参照"));
    // Replaces the 1215 by 375 twips that MakeSizedButton() has just set, which lets this button
    // be smaller than the three at the bottom.
    browseButton->setMinimumSize(TwipsSize(this, 615, 300));
    m_defaultDirectory = new QLineEdit(this);
    m_defaultDirectory->setObjectName(QStringLiteral("txtDefaultDirectory"));
    directoryLabel->setBuddy(m_defaultDirectory);

    QPushButton *ok = MakeSizedButton(this, "cmdOK", QStringLiteral("O K"));
    QPushButton *cancel = MakeSizedButton(this, "cmdCancel", QStringLiteral("キャンセル"));
    QPushButton *applyButton = MakeSizedButton(this, "cmdApply", QStringLiteral("適 用"));
    ok->setAutoDefault(true);
    ok->setDefault(true);

    auto *logRow = new QHBoxLayout;
    logRow->addWidget(logLabel);
    logRow->addWidget(m_logHistory);
    logRow->addStretch();
    auto *directoryRow = new QHBoxLayout;
    directoryRow->addWidget(directoryLabel);
    directoryRow->addStretch();
    directoryRow->addWidget(browseButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(applyButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_saveWindowPosition);
    layout->addWidget(m_showBindLog);
    layout->addLayout(logRow);
    layout->addWidget(m_autoDelete);
    layout->addLayout(directoryRow);
    layout->addWidget(m_defaultDirectory);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(browseButton, &QPushButton::clicked, this, &EnvironmentSettingDialog::browse);
    connect(ok, &QPushButton::clicked, this, &EnvironmentSettingDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &EnvironmentSettingDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &EnvironmentSettingDialog::apply);

    // Comes after all controls exist, since fill() writes to each of the five that hold a setting.
    fill(EnvironmentEntriesFromSettings(m_context.stores.settings));
    MakeFixedDialog(this, WindowWidth, WindowHeight);
    PlaceBelowRight(this, opener);
}

void EnvironmentSettingDialog::fill(const EnvironmentEntries &e)
{
    m_saveWindowPosition->setChecked(e.saveWindowPosition);
    m_showBindLog->setChecked(e.showBindLog);
    m_logHistory->setText(e.logHistory);
    m_autoDelete->setChecked(e.autoDelete);
    m_defaultDirectory->setText(e.defaultDirectory);
}

EnvironmentEntries EnvironmentSettingDialog::entries() const
{
    EnvironmentEntries e;
    e.saveWindowPosition = m_saveWindowPosition->isChecked();
    e.showBindLog = m_showBindLog->isChecked();
    // Passed on as typed, without conversion to a number, so it is up to the storing step to
    // accept or refuse it.
    e.logHistory = m_logHistory->text();
    e.autoDelete = m_autoDelete->isChecked();
    e.defaultDirectory = m_defaultDirectory->text();
    return e;
}

void EnvironmentSettingDialog::browse()
{
    m_context.state.DirPickerCaller = EnvironmentDirPickerCaller;
    // An empty result leaves the box as it was. A chosen directory only goes into the box and
    // reaches the settings with the next apply().
    if (const std::optional<QString> chosen = m_context.pickers.pickDirectory(
            this, m_defaultDirectory->text(), m_context.stores.settings.DefaultDirectory))
        m_defaultDirectory->setText(*chosen);
}

// Returns false only when an entry is refused, which keeps the dialog open under O K.
bool EnvironmentSettingDialog::apply()
{
    if (const std::optional<Refusal> refusal
        = StoreEnvironmentEntries(entries(), m_context.stores.settings)) {
        m_context.prompts.showMessage(this, refusal->message);
        // Only line edits are searched; if the refusal names another kind of control, the message
        // is shown and the focus stays where it is.
        if (auto *box = findChild<QLineEdit *>(refusal->control)) {
            box->setFocus();
            box->selectAll();
        }
        return false;
    }
    // The settings are stored either way; a file that cannot be written is only told.
    if (const IoStatus status = m_context.files.writeSettings(); !status)
        m_context.prompts.showMessage(this, status.message);
    // Also reached after a failed write, so O K still closes the dialog then, once the message has
    // been shown.
    return true;
}

void EnvironmentSettingDialog::ok()
{
    if (apply())
        accept();
}
