#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QModelIndex;
class QTreeView;
class QWidget;

// One entry of a picker's drive list: a mounted volume.
struct Volume
{
    QString rootPath;
    QString label; // shown beside the root; may be empty
};

// The system's mounted volumes (QStorageInfo), valid ones only.
QList<Volume> MountedVolumes();

// The drive list and directory list that both pickers share: drvList chooses the volume
// whose directory tree dirList shows, from the volume's root down. The directory "open" in
// dirList is its current item. A volume that cannot be read when chosen leaves both lists
// as they were.
class FolderLists final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderLists)

public:
    FolderLists(QWidget *parent, QList<Volume> volumes);

    QComboBox *drives() const { return m_drives; }
    QTreeView *directories() const { return m_directories; }

    // Shows directory (an existing one) on its volume and makes it the open one.
    void openDirectory(const QString &directory);
    QString currentDirectory() const;

signals:
    void directoryChanged(const QString &directory);

private:
    int driveEntryFor(const QString &rootPath);
    void showVolume(const QString &rootPath);
    void driveChosen(int entry);
    void hideOtherTopRows(const QModelIndex &parent, int first, int last);
    void currentChanged(const QModelIndex &current);
    void keepOpenedInView();

    QComboBox *m_drives;
    QTreeView *m_directories;
    QFileSystemModel *m_model;
    QString m_volumeRoot;
    QString m_opening; // the directory opened in code, kept in view while the tree loads above it
    int m_driveEntry = -1;
    bool m_scrollPending = false;
};
