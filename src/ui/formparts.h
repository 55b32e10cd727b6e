#pragma once

#include <QList>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// A button with its objectName. It never becomes the default by taking the focus, so Enter
// does only what a dialog's designated default button does (or nothing, where it has none).
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption);

// The dialog's default button: Enter presses it.
QPushButton *MakeDefaultButton(QWidget *parent, const char *name, const QString &caption);

// The buttons in one row at the right.
QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons);
