#pragma once

#include <QString>
#include <QStringView>

#include <limits>

// Text helpers that only the tests use.

// The least of the three that is positive, else the largest: of three 1-based positions, 0
// meaning "not found", the nearest one found.
qint32 LeastPositive(qint32 a, qint32 b, qint32 c);
// Moves the first n characters of b (all of b when it is shorter) to the end of a.
void MoveLeadingText(QString &a, QString &b, qsizetype n);
// An article's text as the duplicate rule compares it: tags, backspaces, blanks, CR, LF and TAB
// removed, at most atMost characters. Written apart from the engine's own, so that the checks do
// not lean on the code they check.
QString NormalisedText(QStringView text, qsizetype atMost = std::numeric_limits<qsizetype>::max());
