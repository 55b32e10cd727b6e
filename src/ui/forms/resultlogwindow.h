#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// frmResultLog: a resizable tool window showing one bind's result log or the stored log.
class ResultLogWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultLogWindow)

public:
    ResultLogWindow(const QString &text, QWidget *opener);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPlainTextEdit *m_text;
    QPushButton *m_ok;
};
