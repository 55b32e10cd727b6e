#pragma once

// A bind from the main window as a user starts one: the bind runs on its own thread while the
// window's event loop goes on, so the test waits for its end.

#include "uiharness.h"

#include <ui/forms/mainwindow.h>

#include <QSignalSpy>

// Presses 結合 and returns once the bind, and the log window it opened, is over; false when it
// has not ended within a minute (a bind that hangs).
[[nodiscard]] inline bool PressBindAndWait(MainWindow &window)
{
    QSignalSpy ended(&window, &MainWindow::bindFinished);
    ClickButton(&window, "cmdBind");
    return !ended.isEmpty() || ended.wait(60000);
}
