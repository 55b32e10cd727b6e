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

// Linux input methods type U+301C, U+2212, U+2016, U+2014, U+00A2, U+00A3 and U+00AC where
// CP932 holds the look-alikes U+FF5E, U+FF0D, U+2225, U+2015, U+FFE0, U+FFE1 and U+FFE2: the
// text with each of the seven in its CP932 form. For typed text only; text read from files
// stays as it is.
QString FoldLookAlikes(const QString &text);
// The same for a typed path, unless the fold would move it off a file or folder that exists as
// typed (one created on this system holds the typed forms): then the path is left as it is, and
// the check for storable text refuses it, as it refuses any path that CP932 cannot hold.
QString FoldLookAlikesInPath(const QString &path);

// Multi-line boxes give and take LF; the records keep CR LF.
QString BoxTextToRecord(const QString &boxText);
QString RecordTextToBox(const QString &recordText);
