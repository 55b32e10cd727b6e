/*
 * Shows a list of titles and lets the user pick one. O K follows the selection, and both it and a
 * double click go through choose(), which accepts the dialog only when a title is selected; the
 * cancel button rejects it. The caller reads chosenTitle() afterwards, while the dialog still
 * exists, since the answer comes straight from the list widget.
 */
#include "titlelistdialog.h"

#include "formgeometry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr double WidthTwips = 5400;
constexpr double HeightTwips = 3900;

} // namespace

TitleListDialog::TitleListDialog(const QStringList &titles, QWidget *opener)
    : QDialog(opener)
    , m_titles(new QListWidget(this))
    , m_ok(new QPushButton(QStringLiteral("O K"), this))
{
    setObjectName(QStringLiteral("frmTitleList"));
    setWindowTitle(QStringLiteral("BBS タイトルを指定"));

    auto *comment = new QLabel(QStringLiteral("指定されたディレクトリには、\r\n"
                                              "以下のタイトルの HTML ファイルが存在します。\r\n"
                                              "出力ファイルを作成する BBS のタイトルを選択して、\r\n"
                                              "[OK] を押してください。")
                                   .replace(QLatin1String("\r\n"), QLatin1String("\n")),
        this);
    comment->setObjectName(QStringLiteral("lblComment"));
    comment->setBuddy(m_titles);
    m_titles->setObjectName(QStringLiteral("lstBbsTitle"));
    m_titles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_titles->addItems(titles);

    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    // Nothing is selected at first; the selection handler below enables the button.
    m_ok->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without this the button would become the default when focused, and Enter would cancel
    // instead of pressing O K.
    cancel->setAutoDefault(false);

    // Choosing an entry with the mouse or the keyboard enables O K.
    connect(m_titles, &QListWidget::itemSelectionChanged, this,
        [this] { m_ok->setEnabled(!m_titles->selectedItems().isEmpty()); });
    connect(m_titles, &QListWidget::itemDoubleClicked, this, &TitleListDialog::choose);
    connect(m_ok, &QPushButton::clicked, this, &TitleListDialog::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(comment);
    layout->addWidget(m_titles, 1);
    layout->addLayout(buttons);

    MakeFixedDialog(this, WidthTwips, HeightTwips);
    PlaceBelowRight(this, opener);
    // Lets the arrow keys choose a title at once.
    m_titles->setFocus();
}

QString TitleListDialog::chosenTitle() const
{
    // Single selection leaves at most one item here. A title selected before cancelling is still
    // returned, so the dialog's result has to be checked first.
    const QList<QListWidgetItem *> selected = m_titles->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TitleListDialog::choose()
{
    // Double clicks arrive whether or not O K is enabled, so the selection is checked again here.
    if (!m_titles->selectedItems().isEmpty())
        accept();
}
