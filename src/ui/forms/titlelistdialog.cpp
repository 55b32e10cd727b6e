#include "titlelistdialog.h"

#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double WidthTwips = 5400;
constexpr double HeightTwips = 3900;

} // namespace

TitleListDialog::TitleListDialog(const QStringList &titles, QWidget *opener)
    : QDialog(opener)
    , m_titles(new QListWidget(this))
    , m_ok(MakeDefaultButton(this, "cmdOK", u"O K"_s))
{
    setObjectName(u"frmTitleList"_s);
    setWindowTitle(u"BBS タイトルを指定"_s);

    auto *comment
        = new QLabel(u"指定されたディレクトリには、\r\n"
                     "以下のタイトルの HTML ファイルが存在します。\r\n"
                     "出力ファイルを作成する BBS のタイトルを選択して、\r\n"
                     "[OK] を押してください。"_s.replace(QLatin1String("\r\n"), QLatin1String("\n")),
            this);
    comment->setObjectName(u"lblComment"_s);
    comment->setBuddy(m_titles);
    m_titles->setObjectName(u"lstBbsTitle"_s);
    m_titles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_titles->addItems(titles);

    m_ok->setEnabled(false);
    QPushButton *cancel = MakeButton(this, "cmdCancel", u"キャンセル"_s);

    // Choosing an entry with the mouse or the keyboard enables O K.
    connect(m_titles, &QListWidget::itemSelectionChanged, this,
        [this] { m_ok->setEnabled(!m_titles->selectedItems().isEmpty()); });
    connect(m_titles, &QListWidget::itemDoubleClicked, this, &TitleListDialog::choose);
    connect(m_ok, &QPushButton::clicked, this, &TitleListDialog::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A single title is the only choice: it starts chosen, so that Enter takes it at once.
    if (titles.size() == 1)
        m_titles->setCurrentRow(0);

    QHBoxLayout *buttons = ButtonRow({ m_ok, cancel });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(comment);
    layout->addWidget(m_titles, 1);
    layout->addLayout(buttons);

    MakeFixedDialog(this, WidthTwips, HeightTwips);
    NameByLabels(this);
    PlaceBelowRight(this, opener);
    m_titles->setFocus();
}

// Gives a null string when nothing is selected. Cancel does not clear the selection, so a title
// alone does not prove that the dialog was accepted.
QString TitleListDialog::chosenTitle() const
{
    const QList<QListWidgetItem *> selected = m_titles->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TitleListDialog::choose()
{
    // A double click does not pass through the O K button and its enabled state, so the selection
    // is checked here too.
    if (!m_titles->selectedItems().isEmpty())
        accept();
}
