#pragma once

#include <QDialog>

class QLineEdit;

// The About box and its thank-you box, opened on Ctrl+C over the whole home-page address.
class AboutBox final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutBox)

public:
    explicit AboutBox(QWidget *opener);

    // Opens the thank-you box; its O K closes both boxes.
    void showThanks();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_url;
};

class ThanksBox final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThanksBox)

public:
    explicit ThanksBox(QWidget *opener);
};
