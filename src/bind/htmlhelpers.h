#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What the engine and the dialogs read from a page's HTML.

// The text outside tags, backspaces removed.
QString StripTags(QStringView s);
// The title between "<title>" and "</title>" (letter case disregarded) with CR and LF removed;
// "" without "<title>"; nullopt when "<title>" has no "</title>" after it.
std::optional<QString> ReadPageTitle(QStringView s);
// A page's title is the board's title: exactly, or as bbs.lst keeps them, where every character
// CP932 cannot hold (a page read in another encoding may have one) is a "?". Titles read in
// CP932 hold none, so for them this is the exact comparison.
bool SameBbsTitle(const QString &pageTitle, const QString &bbsTitle);
