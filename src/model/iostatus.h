#pragma once

#include <QString>

// Outcome of a file operation: success, or a message saying what went wrong.
struct IoStatus
{
    bool ok = true;
    QString message;

    static IoStatus success() { return {}; }
    static IoStatus failure(const QString &message) { return {false, message}; }
    explicit operator bool() const { return ok; }
};
