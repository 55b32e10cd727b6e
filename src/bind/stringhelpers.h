#pragma once

#include <QString>
#include <QStringView>

// String operations the engine and the dialogs share.

// r + the rest of s after p when s begins with p (letter case disregarded); otherwise "".
QString SwapPrefix(QStringView s, const QString &p, const QString &r);
// Leftmost non-overlapping occurrences of f replaced by r; "" when s or f is empty.
QString ReplaceAll(const QString &s, const QString &f, const QString &r, Qt::CaseSensitivity cs);
