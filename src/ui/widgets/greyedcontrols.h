#pragma once

#include <QList>
#include <QPair>
#include <QPointer>

class QAction;
class QMenuBar;
class QWidget;

// Greys widgets and menu items for the length of some work, so that they look and read (to
// assistive tools too) as what they are meanwhile, then gives each back the state it had.
class GreyedControls final
{
public:
    // Greys the widgets, and every menu of the bar with all its items.
    void grey(const QList<QWidget *> &widgets, const QMenuBar *menuBar);
    void giveBack();

private:
    QList<QPair<QPointer<QWidget>, bool>> m_widgets;
    QList<QPair<QPointer<QAction>, bool>> m_actions;
};
