#pragma once

#include <QList>
#include <QString>

class QAbstractButton;
class QAbstractItemView;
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

// For a dialog without a default button, once its buttons are made: each of them is the
// default, and takes Enter, only while it has the focus; with the focus elsewhere Enter
// presses nothing. (Qt's auto-default would make the first button that takes the focus,
// or the first one when the dialog is shown, the dialog's default for good.)
void KeepWithoutDefaultButton(QDialog *dialog);

// The keyboard of one group of option buttons, as on Windows: Tab enters the group at its
// chosen option (at the first while none is chosen) and the next Tab leaves it; the arrows
// move to the next or previous option of the group, round at the ends, and choose it.
void MakeOptionGroupKeys(const QList<QAbstractButton *> &options);

// Names each control that a label stands for after that label, for the accessibility bus, where
// the control has no name of its own: Qt names line edits by their labels, but lists and combo
// boxes by nothing or by what they show.
void NameByLabels(QWidget *window);

// A line of text over an empty list saying what to do, hidden while the list has items.
void ShowHintWhileEmpty(QAbstractItemView *list, const QString &hint);
