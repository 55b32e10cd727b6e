#pragma once

#include <QDialog>
#include <QSize>

class QPlainTextEdit;
class QPushButton;

// frmResultLog: a resizable tool window showing one bind's result log or the stored log.
class ResultLogWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultLogWindow)

public:
    // size: the size it had when last closed (none: its first opening), which it takes again.
    ResultLogWindow(const QString &text, QWidget *opener, QSize size = QSize());

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layOut();
    int lineHeight() const;
    int textFrameHeight() const;

    QPlainTextEdit *m_text;
    QPushButton *m_ok;
};
