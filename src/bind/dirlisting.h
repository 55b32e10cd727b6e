#pragma once

#include <model/result.h>

#include <QString>
#include <QStringList>

// The listing pattern of saved pages and serial files.
inline constexpr auto LogFilePattern = "*.htm*;*.cgi;*.pl";

// Names of the plain files of dir (no directories, FIFOs or devices) that match the pattern,
// letter case disregarded, sorted by QString::compare(Qt::CaseInsensitive) with ties broken
// by exact order. A directory that cannot be listed is a failure whose message names it and says
// why.
Result<QStringList> ListLogFiles(const QString &dir);

// Qt leaves out the names it cannot decode (on Linux, names that are not valid UTF-8, such as a
// Shift-JIS name copied from a Japanese system). The plain files of dir with such a name that
// match the pattern, sorted, each shown with its undecodable bytes written as \xHH, so that the
// bind can name what it could not read.
QStringList ListUndecodableLogFiles(const QString &dir);

// The same file on disk, however the two paths are spelt ("dir//log.htm", "./log.htm", links), so
// that the output file lying among the saved pages is told apart. False when b is empty.
bool SameFile(const QString &a, const QString &b);

// A file of an input folder that the bind passes over instead of reading it as a saved page: one
// of outputFiles (a board's output file may lie among its pages), or an empty file.
bool PassedOverAsPage(const QString &path, const QStringList &outputFiles);
