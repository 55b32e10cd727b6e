#include "greyedcontrols.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

void GreyedControls::grey(const QList<QWidget *> &widgets, const QMenuBar *menuBar)
{
    giveBack();
    for (QWidget *widget : widgets) {
        m_widgets.append({ widget, widget->isEnabled() });
        widget->setEnabled(false);
    }
    QList<QAction *> actions;
    if (menuBar) {
        for (QAction *menuAction : menuBar->actions()) {
            actions << menuAction;
            if (const QMenu *menu = menuAction->menu())
                actions << menu->actions();
        }
    }
    for (QAction *action : std::as_const(actions)) {
        m_actions.append({ action, action->isEnabled() });
        action->setEnabled(false);
    }
}

void GreyedControls::giveBack()
{
    for (const auto &[widget, enabled] : std::as_const(m_widgets)) {
        if (widget)
            widget->setEnabled(enabled);
    }
    for (const auto &[action, enabled] : std::as_const(m_actions)) {
        if (action)
            action->setEnabled(enabled);
    }
    m_widgets.clear();
    m_actions.clear();
}
