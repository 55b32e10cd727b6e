#include "newregistrationdialog.h"

#include "bbssettingdialog.h"
#include "mainlist.h"
#include "titlelistdialog.h"

#include <ui/logic/newregistration.h>
#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>
#include <ui/widgets/pickers.h>
#include <ui/widgets/prompts.h>
#include <ui/widgets/typedtext.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double WidthTwips = 5400;
constexpr double HeightTwips = 1800;

} // namespace

NewRegistrationDialog::NewRegistrationDialog(AppContext context, QWidget *opener)
    : QDialog(opener)
    , m_context(context)
    , m_directory(new QLineEdit(this))
{
    setObjectName(u"frmNew"_s);
    setWindowTitle(u"BBS の新規登録"_s);

    auto *prompt
        = new QLabel(u"入力元 HTML ログファイルのあるディレクトリを\r\n"
                     "フルパスで指定してください。"_s.replace(QLatin1String("\r\n"), QLatin1String("\n")),
            this);
    prompt->setObjectName(u"lblInputDirName"_s);
    prompt->setBuddy(m_directory);
    m_directory->setObjectName(u"txtInputDirName"_s);

    QPushButton *browse = MakeButton(this, "cmdBrowse", u"参照"_s);
    QPushButton *ok = MakeDefaultButton(this, "cmdOK", u"O K"_s);
    QPushButton *cancel = MakeButton(this, "cmdCancel", u"キャンセル"_s);
    connect(browse, &QPushButton::clicked, this, &NewRegistrationDialog::browse);
    connect(ok, &QPushButton::clicked, this, &NewRegistrationDialog::scan);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    QHBoxLayout *buttons = ButtonRow({ ok, cancel });
    auto *grid = new QGridLayout(this);
    grid->addWidget(prompt, 0, 0, 1, 2);
    grid->addWidget(m_directory, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    MakeFixedDialog(this, WidthTwips, HeightTwips);
    PlaceBelowRight(this, opener);
    m_directory->setFocus();
}

void NewRegistrationDialog::scanOnOpening(const QString &directory)
{
    m_directory->setText(directory);
    QMetaObject::invokeMethod(this, &NewRegistrationDialog::scan, Qt::QueuedConnection);
}

void NewRegistrationDialog::browse()
{
    if (const std::optional<QString> picked = m_context.pickers.pickDirectory(
            this, m_directory->text(), m_context.stores.settings.DefaultDirectory))
        m_directory->setText(*picked);
}

void NewRegistrationDialog::scan()
{
    FoldTypedPath(m_directory);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TitleScan result = ScanTitles(m_directory->text());
    QApplication::restoreOverrideCursor();

    if (result.directory != m_directory->text())
        m_directory->setText(result.directory);
    if (result.listed)
        m_context.state.TitleCandidates = result.titles;
    if (result.refusal) {
        m_context.prompts.showMessage(this, *result.refusal);
        m_directory->setFocus();
        return;
    }

    TitleListDialog titles(m_context.state.TitleCandidates, this);
    if (titles.exec() != QDialog::Accepted)
        return;
    const QString title = titles.chosenTitle();
    m_context.stores.bbsList.append(NewBoardRecord(title, result.directory, m_context.stores.settings,
        result.encodings.value(title, TextEncoding::Cp932)));
    m_context.mainList->appendRow(title);
    accept();
}

void RunNewRegistration(AppContext context, QWidget *mainWindow, const QString &directory)
{
    {
        NewRegistrationDialog dialog(context, mainWindow);
        if (!directory.isEmpty())
            dialog.scanOnOpening(directory);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    context.prompts.showMessage(mainWindow, QString::fromUtf8(ContinueWithSettingsMessage));
    context.state.NewRegistrationMode = true;
    BbsSettingDialog settings(context, mainWindow);
    settings.exec();
}
