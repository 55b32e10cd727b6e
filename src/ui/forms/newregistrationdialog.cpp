#include "newregistrationdialog.h"

#include "bbssettingdialog.h"
#include "mainlist.h"
#include "titlelistdialog.h"

#include <ui/logic/newregistration.h>
#include <ui/logic/typedetectionlogic.h>
#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>
#include <ui/widgets/pagework.h>
#include <ui/widgets/pickers.h>
#include <ui/widgets/prompts.h>
#include <ui/widgets/typedtext.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double WidthTwips = 5400;
// At 15 twips to the pixel, 5400 x 1800 twips are 360 x 120 pixels.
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
    NameByLabels(this);
    PlaceBelowRight(this, opener);
    m_directory->setFocus();
}

void NewRegistrationDialog::scanOnOpening(const QString &directory)
{
    m_directory->setText(directory);
    // Queued, so that it runs in the event loop of exec(). A direct call would open a refusal or
    // the title list before this dialog is on screen.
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
    const QString boxText = m_directory->text();
    RunPageWork<TitleScan>(
        this, QString::fromUtf8(ScanningTitlesText),
        [boxText](WorkWatch &watch) { return ScanTitles(boxText, &watch); },
        [this](const TitleScan &result) { scanned(result); });
}

void NewRegistrationDialog::scanned(const TitleScan &result)
{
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
    if (const std::optional<QString> question
        = AlreadyRegisteredQuestion(m_context.stores.bbsList, result.directory, title);
        question && !m_context.prompts.askOkCancel(this, *question))
        return;
    m_context.stores.bbsList.append(NewBoardRecord(title, result.directory, m_context.stores.settings,
        result.encodings.value(title, TextEncoding::Cp932)));
    m_context.mainList->appendRow(title);
    accept();
}

namespace {

// The BBS settings dialog on the new board, its type line from check (null: stopped).
void OpenNewBoardSettings(AppContext context, QWidget *mainWindow, const BoardTypeCheck *check)
{
    BbsSettingDialog settings(context, mainWindow);
    settings.showDetection(check);
    settings.exec();
}

} // namespace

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
    // A new board opens with no type chosen, as always; the line under the type box already says
    // which type cuts its pages, and ページから判定 chooses it. The dialog opens once the pages
    // are judged, or at once when the judging is stopped.
    const BoardPagesSource source = PagesSourceOf(context.stores.bbsList.last());
    const BbsTypeList types = context.stores.bbsTypeList;
    RunPageWork<BoardTypeCheck>(
        mainWindow, QString::fromUtf8(JudgingTypeText),
        [source, types](WorkWatch &watch) { return DetectBoardType(source, types, &watch); },
        [context, mainWindow](
            const BoardTypeCheck &check) { OpenNewBoardSettings(context, mainWindow, &check); },
        [context, mainWindow] { OpenNewBoardSettings(context, mainWindow, nullptr); });
}
