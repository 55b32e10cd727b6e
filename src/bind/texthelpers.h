#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Small text and HTML helpers shared by the engine and the dialogs.

// r + the rest of s after p when s begins with p (letter case disregarded); otherwise "".
QString SwapPrefix(QStringView s, const QString &p, const QString &r);
// Leftmost non-overlapping occurrences of f replaced by r; "" when s or f is empty.
QString ReplaceAll(const QString &s, const QString &f, const QString &r, Qt::CaseSensitivity cs);
QString StripTags(QStringView s);
// The title between "<title>" and "</title>" (letter case disregarded) with CR and LF removed;
// "" without "<title>"; nullopt when "<title>" has no "</title>" after it.
std::optional<QString> ReadPageTitle(QStringView s);
// A page's title is the board's title: exactly, or as bbs.lst keeps them, where every character
// CP932 cannot hold (a page read in another encoding may have one) is a "?". Titles read in
// CP932 hold none, so for them this is the exact comparison.
bool SameBbsTitle(const QString &pageTitle, const QString &bbsTitle);
