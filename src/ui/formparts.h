#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// A button with its objectName. In a dialog it takes Enter while it has the focus (Qt's
// auto-default, as buttons do on Windows); the dialog's default button takes Enter only while
// the focus is on no button.
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption);

// The dialog's default button: Enter presses it while the focus is on no other button.
QPushButton *MakeDefaultButton(QWidget *parent, const char *name, const QString &caption);

// The buttons in one row at the right.
QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons);

// For a dialog without a default button, around QDialog::setVisible: Qt makes the first
// auto-default button the default of a dialog shown without one, and Enter in a box would
// press it. Here its buttons take Enter only while they have the focus.
void SetVisibleWithoutDefault(QDialog *dialog, const std::function<void()> &setVisible);

// The keyboard of one group of option buttons, as on Windows: Tab enters the group at its
// chosen option (at the first while none is chosen) and the next Tab leaves it; the arrows
// move to the next or previous option of the group, round at the ends, and choose it.
void MakeOptionGroupKeys(const QList<QAbstractButton *> &options);
