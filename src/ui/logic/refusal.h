#pragma once

#include <QString>

// A dialog's check that failed: the message to show and the objectName of the control that
// gets the focus, so that the user can correct the entry at once.
struct Refusal
{
    QString message;
    QString control;
};
