#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// frmTitleList: the page titles a scan found; the chosen one becomes a new board.
class TitleListDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleListDialog)

public:
    TitleListDialog(const QStringList &titles, QWidget *opener);

    // The selected entry's title; what OK (or a double click) chose.
    QString chosenTitle() const;

private:
    void choose();

    QListWidget *m_titles;
    QPushButton *m_ok;
};
