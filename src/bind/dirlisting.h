#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The listing pattern of saved pages and serial files.
inline constexpr auto LogFilePattern = "*.htm*;*.cgi;*.pl";

// Names of the plain files of dir (no directories, FIFOs or devices) that match the pattern,
// letter case disregarded, sorted by QString::compare(Qt::CaseInsensitive) with ties broken
// by exact order. nullopt when dir cannot be listed.
std::optional<QStringList> ListLogFiles(const QString &dir);
