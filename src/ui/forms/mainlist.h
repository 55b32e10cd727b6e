#pragma once

#include <QString>

class QWidget;

// What the dialogs may do to the main window's list, which mirrors BbsList (row i is board
// i + 1). The main window implements it; every change sets the enabling of its commands as
// a user's click would.
class MainList
{
public:
    virtual ~MainList() = default;
    virtual QWidget *mainWindow() = 0;
    virtual int currentRow() const = 0;
    virtual void renameRow(int row, const QString &name) = 0;
    // The row becomes the current item and the only selected one.
    virtual void makeCurrent(int row) = 0;
    // Adds a row at the end, as the current and only selected item.
    virtual void appendRow(const QString &name) = 0;
    // Removes the last row; an empty list then enters the empty-list state.
    virtual void removeLastRow() = 0;
};
