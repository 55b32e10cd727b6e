#include "formparts.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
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
