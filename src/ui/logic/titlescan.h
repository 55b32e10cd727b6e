#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The start of a saved page as far as its title: the lines from the file's start up to and
// including the first one that holds "</title>" (letter case disregarded), or to its end,
// each followed by lineSeparator. Lines end at CR LF or a lone CR, as in the list files.
// A large log is so read only as far as its title. nullopt when the file cannot be read.
std::optional<QString> ReadLinesThroughTitle(const QString &path, QStringView lineSeparator);
