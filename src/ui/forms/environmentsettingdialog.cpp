#include "environmentsettingdialog.h"

#include <ui/logic/environmentsettinglogic.h>
#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>
#include <ui/widgets/pickers.h>
#include <ui/widgets/prompts.h>
#include <ui/widgets/typedtext.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double WindowWidth = 4350;
constexpr double WindowHeight = 3480;

QCheckBox *MakeCheckBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The buttons keep at least their size in twips.
QPushButton *MakeSizedButton(QWidget *parent, const char *name, const QString &caption)
{
    QPushButton *button = MakeButton(parent, name, caption);
    button->setMinimumSize(TwipsSize(parent, 1215, 375));
    return button;
}

} // namespace

EnvironmentSettingDialog::EnvironmentSettingDialog(AppContext context, QWidget *opener)
    : QDialog(opener)
    , m_context(context)
{
    setObjectName(u"frmEnvironmentSetting"_s);
    setWindowTitle(u"環境設定"_s);
    setFont(FormFont());

    m_saveWindowPosition = MakeCheckBox(this, "chkSaveWindowPosition", u"ウインドウ位置を記憶する"_s);
    m_showBindLog = MakeCheckBox(this, "chkShowBindLog", u"結合操作後に操作ログを表示する"_s);
    m_logHistory = new QLineEdit(this);
    m_logHistory->setObjectName(u"txtLogHistory"_s);
    m_logHistory->setAlignment(Qt::AlignRight);
    m_logHistory->setFixedWidth(Twips(this, 615));
    auto *logLabel = new QLabel(u"操作ログの記録件数 ："_s, this);
    logLabel->setObjectName(u"lblLogHistory"_s);
    logLabel->setBuddy(m_logHistory);
    m_autoDelete = MakeCheckBox(this, "chkAutoDelete", u"使用済み入力ファイルを自動的に削除する"_s);
    auto *directoryLabel = new QLabel(u"標準ディレクトリ （フルパス指定）"_s, this);
    directoryLabel->setObjectName(u"lblDefaultDirectory"_s);
    QPushButton *browseButton = MakeSizedButton(this, "cmdBrowse", u"参照"_s);
    browseButton->setMinimumSize(TwipsSize(this, 615, 300));
    m_defaultDirectory = new QLineEdit(this);
    m_defaultDirectory->setObjectName(u"txtDefaultDirectory"_s);
    directoryLabel->setBuddy(m_defaultDirectory);

    QPushButton *ok = MakeSizedButton(this, "cmdOK", u"O K"_s);
    QPushButton *cancel = MakeSizedButton(this, "cmdCancel", u"キャンセル"_s);
    QPushButton *applyButton = MakeSizedButton(this, "cmdApply", u"適 用"_s);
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

    fill(EnvironmentEntriesFromSettings(m_context.stores.settings));
    MakeFixedDialog(this, WindowWidth, WindowHeight);
    NameByLabels(this);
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

// Takes the widgets' state as it is, without checking it. The log count stays text, so
// StoreEnvironmentEntries gets exactly what the user typed. This mirrors fill(): a new setting
// needs a line in both, or it would be shown and not stored, or the reverse.
EnvironmentEntries EnvironmentSettingDialog::entries() const
{
    EnvironmentEntries e;
    e.saveWindowPosition = m_saveWindowPosition->isChecked();
    e.showBindLog = m_showBindLog->isChecked();
    e.logHistory = m_logHistory->text();
    e.autoDelete = m_autoDelete->isChecked();
    e.defaultDirectory = m_defaultDirectory->text();
    return e;
}

void EnvironmentSettingDialog::browse()
{
    // The picker that 参照 opens writes into this dialog's box.
    if (const std::optional<QString> chosen = m_context.pickers.pickDirectory(
            this, m_defaultDirectory->text(), m_context.stores.settings.DefaultDirectory))
        m_defaultDirectory->setText(*chosen);
}

bool EnvironmentSettingDialog::apply()
{
    // Works on the box itself, so it comes before entries() reads the text; afterwards it would
    // change what is shown but not what is stored.
    FoldTypedPath(m_defaultDirectory);
    if (const std::optional<Refusal> refusal
        = StoreEnvironmentEntries(entries(), m_context.stores.settings)) {
        m_context.prompts.showMessage(this, refusal->message);
        // The lookup gives null when the refused control is not a text box of that name; the user
        // has then seen the message and only the focus stays where it was. With the whole text
        // selected, the next typing replaces the refused entry.
        if (auto *box = findChild<QLineEdit *>(refusal->control)) {
            box->setFocus();
            box->selectAll();
        }
        return false;
    }
    // The settings stay stored in memory and reach the file at the latest at exit; O K keeps
    // the dialog open so that the user learns of the failure, as the BBS settings dialog does.
    if (const IoStatus status = m_context.files.writeSettings(); !status) {
        m_context.prompts.showMessage(this, status.message);
        return false;
    }
    return true;
}

void EnvironmentSettingDialog::ok()
{
    // On false the user has already been told why by apply(), so there is nothing to add here.
    if (apply())
        accept();
}
