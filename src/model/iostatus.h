#pragma once

#include <QString>

// Outcome of a file operation: success, or a code for the caller to act on and a message for the
// user (naming the file) saying what went wrong. Reads and writes return the same type, so the
// windows show message and the bind turns the code into its log lines. None may go unread
// without the compiler saying so: where one is left unread, a comment says why that is safe.
struct [[nodiscard]] IoStatus
{
    enum class Code {
        Ok,
        CannotOpen, // the file could not be opened for reading
        ShortRead, // fewer bytes came than the file's length
        CannotWrite, // the new file could not be written whole; the previous one stays
        CannotRemove, // the file is still there
        Failed, // any other failure; the message says what
    };

    Code code = Code::Ok;
    QString message;

    static IoStatus success() { return {}; }
    static IoStatus failure(const QString &message) { return { Code::Failed, message }; }
    static IoStatus failure(Code code, const QString &message) { return { code, message }; }
    explicit operator bool() const { return code == Code::Ok; }
};
