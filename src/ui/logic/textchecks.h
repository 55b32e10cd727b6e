#pragma once

#include <QString>

#include <optional>

// Checks on typed text that the list files could not give back as typed after a restart.
// Each returns our message naming the box (by its label), or nullopt when the text is fine.

// Every character must have a CP932 form; any other would come back as "?".
std::optional<QString> RefuseUnstorable(const QString &text, const QString &boxLabel);
// No CR or LF: a name or title is one line of its list file (a section line "[...]" included).
std::optional<QString> RefuseLineBreak(const QString &text, const QString &boxLabel);
// No backspace: it ends each value of a list in type.lst.
std::optional<QString> RefuseBackspace(const QString &text, const QString &boxLabel);

// Multi-line boxes give and take LF; the records keep CR LF.
QString BoxTextToRecord(const QString &boxText);
QString RecordTextToBox(const QString &recordText);
