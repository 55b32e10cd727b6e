#pragma once

#include <QDialog>

#include <ui/widgets/folderlists.h>

class Prompts;
class QFileSystemModel;
class QLineEdit;
class QListView;

// frmFileName: picks the output file of a board: a name typed or taken from the file list,
// in the directory open in the directory list.
class FileNameDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileNameDialog)

public:
    // outputFileName and title: the BBS settings dialog's boxes.
    FileNameDialog(QWidget *opener, Prompts &prompts, const QString &outputFileName, const QString &title,
        const QString &defaultDirectory, QList<Volume> volumes = MountedVolumes());

    // The directory open in the list, "/" and the name: what OK gives back.
    QString chosenPath() const;

    void accept() override;

private:
    void showFiles(const QString &directory);

    Prompts &m_prompts;
    FolderLists *m_lists;
    QLineEdit *m_name;
    QListView *m_files;
    QFileSystemModel *m_fileModel;
};
