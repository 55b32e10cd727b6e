/*
 * Builds named buttons and right-aligned button rows for dialogs, and shows a dialog without
 * letting Qt pick a default button for it.
 */
#include "formparts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QPushButton *MakeDefaultButton(QWidget *parent, const char *name, const QString &caption)
{
    QPushButton *button = MakeButton(parent, name, caption);
    button->setDefault(true);
    return button;
}

QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

void SetVisibleWithoutDefault(QDialog *dialog, const std::function<void()> &setVisible)
{
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    // Qt picks among the auto-default buttons while the dialog is being shown, so the flag is off
    // across setVisible(). Afterwards every button gets it, whatever it had before.
    for (QPushButton *button : buttons)
        button->setAutoDefault(false);
    setVisible();
    for (QPushButton *button : buttons)
        button->setAutoDefault(true);
}
