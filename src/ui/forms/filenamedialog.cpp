#include "filenamedialog.h"

#include <model/pathhelpers.h>
#include <ui/logic/pickerstart.h>
#include <ui/widgets/formgeometry.h>
#include <ui/widgets/formparts.h>
#include <ui/widgets/prompts.h>

#include <QComboBox>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTreeView>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double WidthTwips = 6600;
constexpr double HeightTwips = 4800;

// The file list tells which file the user chose: with a click (on the current file too), or
// with a key that moves to a file (arrows, Home and End, a name's first letter). The list
// making a file current on its own, as it does when Tab brings the focus in, chooses nothing.
class FileList final : public QListView
{
public:
    FileList(QWidget *parent, std::function<void(const QModelIndex &)> chosen)
        : QListView(parent)
        , m_chosen(std::move(chosen))
    {
        // The clicked signal comes for the file that is already current too, where a signal for a
        // changed current item would stay silent.
        connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { m_chosen(index); });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The index is taken on both sides of the base class call, since that call is what moves
        // the current item.
        const QModelIndex before = currentIndex();
        QListView::keyPressEvent(event);
        const QModelIndex after = currentIndex();
        // An empty list leaves no valid index and chooses nothing. Down from the first file to the
        // second passes because the index changed; Home on the first file leaves it unchanged and
        // passes through movesToAFile().
        if (after.isValid() && (after != before || movesToAFile(event->key()) || finds(after, event->text())))
            m_chosen(after);
    }

private:
    // Keys that choose the file they land on even when it already was the current one (Home on
    // the first file).
    static bool movesToAFile(int key)
    {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
        }
    }

    // A typed letter chooses the file it found, the current one too; one that finds nothing
    // chooses nothing.
    static bool finds(const QModelIndex &current, const QString &typed)
    {
        // Shift alone has no text and Return gives a control character, so neither counts as a
        // letter. Only this key's text is compared: with "a" and then "b" typed quickly to reach
        // "abc.txt", the "b" does not match, but the file was already chosen by the "a" or by the
        // move.
        return !typed.isEmpty() && typed.at(0).isPrint()
            && current.data().toString().startsWith(typed, Qt::CaseInsensitive);
    }

    std::function<void(const QModelIndex &)> m_chosen;
};

} // namespace

FileNameDialog::FileNameDialog(QWidget *opener, Prompts &prompts, const QString &outputFileName,
    const QString &title, const QString &defaultDirectory, QList<Volume> volumes)
    : QDialog(opener)
    , m_prompts(prompts)
    , m_lists(new FolderLists(this, std::move(volumes)))
    , m_name(new QLineEdit(this))
    , m_files(new FileList(
          this, [this](const QModelIndex &chosen) { m_name->setText(m_fileModel->fileName(chosen)); }))
    , m_fileModel(new QFileSystemModel(this))
{
    setObjectName(u"frmFileName"_s);
    setWindowTitle(u"ファイル名の指定"_s);

    auto *nameLabel = new QLabel(u"ファイル名"_s, this);
    nameLabel->setObjectName(u"lblFileName"_s);
    nameLabel->setBuddy(m_name);
    m_name->setObjectName(u"txtFileName"_s);

    m_fileModel->setReadOnly(true);
    m_fileModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    m_fileModel->setNameFilters({ QString::fromLatin1(PickerFilePattern) });
    m_fileModel->setNameFilterDisables(false);
    m_files->setObjectName(u"filList"_s);
    m_files->setModel(m_fileModel);
    m_files->setAccessibleName(u"ファイル"_s);

    QPushButton *ok = MakeDefaultButton(this, "cmdOK", u"O K"_s);
    QPushButton *cancel = MakeButton(this, "cmdCancel", u"キャンセル"_s);
    connect(ok, &QPushButton::clicked, this, &FileNameDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    QHBoxLayout *buttons = ButtonRow({ ok, cancel });
    auto *grid = new QGridLayout(this);
    grid->addWidget(nameLabel, 0, 0, 1, 2);
    grid->addWidget(m_name, 1, 0, 1, 2);
    grid->addWidget(m_lists->directories(), 2, 0);
    grid->addWidget(m_files, 2, 1, 2, 1);
    grid->addWidget(m_lists->drives(), 3, 0);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    setTabOrder(m_name, m_lists->directories());
    setTabOrder(m_lists->directories(), m_lists->drives());
    setTabOrder(m_lists->drives(), m_files);
    setTabOrder(m_files, ok);
    setTabOrder(ok, cancel);

    connect(m_lists, &FolderLists::directoryChanged, this, &FileNameDialog::showFiles);

    MakeFixedDialog(this, WidthTwips, HeightTwips);
    const FilePickerStart start = FilePickerStartOf(outputFileName, title, defaultDirectory);
    m_name->setText(start.fileName);
    m_lists->openDirectory(start.directory);
    NameByLabels(this);
    PlaceBelowRight(this, opener);
    m_name->setFocus();
}

void FileNameDialog::showFiles(const QString &directory)
{
    // setRootPath() makes the model load and watch the directory and returns its index, which the
    // view needs as its root to show that directory's files. The name box is left alone, so a
    // typed name survives a change of directory.
    m_files->setRootIndex(m_fileModel->setRootPath(directory));
}

QString FileNameDialog::chosenPath() const { return JoinPath(m_lists->currentDirectory(), m_name->text()); }

void FileNameDialog::accept()
{
    if (m_name->text().isEmpty()) {
        m_prompts.showMessage(this, QString::fromUtf8(EmptyFileNameMessage));
        m_name->setFocus();
        // Leaving without the base class call keeps the dialog open, with the focus back where the
        // name is missing.
        return;
    }
    QDialog::accept();
}
