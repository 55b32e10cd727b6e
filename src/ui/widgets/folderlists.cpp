#include "folderlists.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>

using namespace Qt::Literals::StringLiterals;

namespace {

QString VolumeRootOf(const QString &path)
{
    const QStorageInfo storage(path);
    return storage.isValid() ? QDir::cleanPath(storage.rootPath()) : QDir::rootPath();
}

bool VolumeIsReadable(const QString &rootPath)
{
    const QFileInfo root(rootPath);
    return root.isDir() && root.isReadable() && QStorageInfo(rootPath).isReady();
}

QString DriveCaption(const Volume &volume)
{
    return volume.label.isEmpty() ? volume.rootPath
                                  : volume.rootPath + QLatin1String("  [") + volume.label + u']';
}

} // namespace

QList<Volume> MountedVolumes()
{
    QList<Volume> volumes;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        if (storage.isValid())
            volumes.append({ QDir::cleanPath(storage.rootPath()), storage.name() });
    }
    return volumes;
}

FolderLists::FolderLists(QWidget *parent, QList<Volume> volumes)
    : QObject(parent)
    , m_drives(new QComboBox(parent))
    , m_directories(new QTreeView(parent))
    , m_model(new QFileSystemModel(this))
{
    m_drives->setObjectName(u"drvList"_s);
    m_drives->setAccessibleName(u"ドライブ"_s);
    // Mount points can be long paths: they show in full in the open list, not in the layout.
    m_drives->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_drives->setMinimumContentsLength(12);
    for (const Volume &volume : std::as_const(volumes))
        m_drives->addItem(DriveCaption(volume), volume.rootPath);

    m_model->setReadOnly(true);
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_directories->setObjectName(u"dirList"_s);
    m_directories->setAccessibleName(u"ディレクトリ"_s);
    m_directories->setModel(m_model);
    m_directories->setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_directories->hideColumn(column);
    m_directories->header()->setStretchLastSection(true);

    connect(m_model, &QFileSystemModel::rowsInserted, this, &FolderLists::hideOtherTopRows);
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &FolderLists::keepOpenedInView);
    connect(m_model, &QFileSystemModel::layoutChanged, this, &FolderLists::keepOpenedInView);
    connect(m_model, &QFileSystemModel::rowsInserted, this, &FolderLists::keepOpenedInView);
    connect(m_directories->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { currentChanged(current); });
    connect(m_drives, &QComboBox::activated, this, &FolderLists::driveChosen);
}

int FolderLists::driveEntryFor(const QString &rootPath)
{
    int entry = m_drives->findData(rootPath);
    if (entry < 0) {
        // A volume the system did not list (a bind mount, say) still gets its entry.
        m_drives->addItem(rootPath, rootPath);
        entry = m_drives->count() - 1;
    }
    return entry;
}

void FolderLists::showVolume(const QString &rootPath)
{
    m_volumeRoot = rootPath;
    m_model->setRootPath(rootPath);
    // The tree starts one level up so that the volume's root is an item of its own; every
    // other directory at that level stays hidden.
    const QModelIndex root = m_model->index(rootPath);
    m_directories->setRootIndex(root.parent());
    if (m_model->rowCount(root.parent()) > 0)
        hideOtherTopRows(root.parent(), 0, m_model->rowCount(root.parent()) - 1);
    m_driveEntry = driveEntryFor(rootPath);
    const QSignalBlocker blocker(m_drives);
    m_drives->setCurrentIndex(m_driveEntry);
}

void FolderLists::hideOtherTopRows(const QModelIndex &parent, int first, int last)
{
    if (parent != m_directories->rootIndex())
        return;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        m_directories->setRowHidden(row, parent, QDir::cleanPath(m_model->filePath(index)) != m_volumeRoot);
    }
}

void FolderLists::openDirectory(const QString &directory)
{
    const QString path = QDir::cleanPath(directory);
    const QString volumeRoot = VolumeRootOf(path);
    if (volumeRoot != m_volumeRoot)
        showVolume(volumeRoot);
    const QModelIndex index = m_model->index(path);
    m_opening = path;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        m_directories->expand(up);
    m_directories->setCurrentIndex(index);
    m_directories->expand(index);
    m_directories->scrollTo(index);
    // The signal comes from the tree only when the current item really changed.
    emit directoryChanged(currentDirectory());
}

QString FolderLists::currentDirectory() const
{
    const QModelIndex current = m_directories->currentIndex();
    return current.isValid() ? QDir::cleanPath(m_model->filePath(current)) : m_volumeRoot;
}

void FolderLists::currentChanged(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    if (currentDirectory() != m_opening)
        m_opening.clear(); // the user moved on: the view is theirs
    emit directoryChanged(currentDirectory());
}

void FolderLists::keepOpenedInView()
{
    // The model reads and sorts directories in the background; each level read above the
    // opened directory pushes it down, so it is brought back into view once the view has
    // taken the change in.
    if (m_opening.isEmpty() || m_scrollPending)
        return;
    m_scrollPending = true;
    QTimer::singleShot(0, this, [this] {
        m_scrollPending = false;
        if (!m_opening.isEmpty())
            m_directories->scrollTo(m_directories->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

void FolderLists::driveChosen(int entry)
{
    // Choosing the drive already shown is no change of drive: the open directory stays.
    if (entry == m_driveEntry)
        return;
    const QString rootPath = m_drives->itemData(entry).toString();
    if (!VolumeIsReadable(rootPath)) {
        // A drive without a medium, an unmounted volume: the lists stay where they were.
        const QSignalBlocker blocker(m_drives);
        m_drives->setCurrentIndex(m_driveEntry);
        return;
    }
    // A volume's current directory is its root: nothing else is remembered per volume.
    openDirectory(rootPath);
}
