#pragma once

#include <bind/bindboard.h>

#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QProgressBar;
class QWidget;

// Runs one bind command on a worker thread while the calling (user-interface) thread keeps
// repainting and the window takes no user input (clicks and keys are dropped, not kept for
// later): the hourglass shows, the bar moves, and the desktop never sees the window hang. Progress and the
// log window reach the user-interface thread through queued calls; the worker waits while the log window is
// open, as the command does. The cancel button (and Esc) alone reach the window meanwhile: they
// ask the bind to stop at its next safe point.
class BindRunner final
{
public:
    using LogViewer = std::function<void(const QString &resultLog)>;

    static BindCommandResult run(const Stores &stores, const QString &programDirectory,
        const QList<qsizetype> &selectedPositions, QWidget *window, QProgressBar *bar,
        QAbstractButton *cancelButton, const LogViewer &showLog);
};
