#include "dirnamedialog.h"

#include <ui/logic/pickerstart.h>
#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double WidthTwips = 4500;
constexpr double HeightTwips = 4200;

} // namespace

DirNameDialog::DirNameDialog(
    QWidget *opener, const QString &startText, const QString &defaultDirectory, QList<Volume> volumes)
    : QDialog(opener)
    , m_lists(new FolderLists(this, std::move(volumes)))
{
    setObjectName(u"frmDirName"_s);
    setWindowTitle(u"ディレクトリ名の指定"_s);

    QPushButton *ok = MakeDefaultButton(this, "cmdOK", u"O K"_s);
    QPushButton *cancel = MakeButton(this, "cmdCancel", u"キャンセル"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    QHBoxLayout *buttons = ButtonRow({ ok, cancel });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lists->directories(), 1);
    layout->addWidget(m_lists->drives());
    layout->addLayout(buttons);
    setTabOrder(m_lists->directories(), m_lists->drives());
    setTabOrder(m_lists->drives(), ok);
    setTabOrder(ok, cancel);

    MakeFixedDialog(this, WidthTwips, HeightTwips);
    m_lists->openDirectory(DirPickerStartOf(startText, defaultDirectory));
    NameByLabels(this);
    PlaceBelowRight(this, opener);
    m_lists->directories()->setFocus();
}

QString DirNameDialog::chosenDirectory() const { return m_lists->currentDirectory(); }
