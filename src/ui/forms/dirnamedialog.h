#pragma once

#include <QDialog>

#include <ui/widgets/folderlists.h>

// frmDirName: picks a directory from the drive and directory lists.
class DirNameDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirNameDialog)

public:
    // startText: the opener's box; defaultDirectory: where to start when it names nothing.
    DirNameDialog(QWidget *opener, const QString &startText, const QString &defaultDirectory,
        QList<Volume> volumes = MountedVolumes());

    // The directory open in the list; what OK gives back.
    QString chosenDirectory() const;

private:
    FolderLists *m_lists;
};
