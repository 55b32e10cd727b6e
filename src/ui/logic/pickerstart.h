#pragma once

#include <QString>

// Where the file and directory pickers start, and what the file picker gives back.

inline constexpr auto EmptyFileNameMessage = "ファイル名を指定してください。";
// The file list shows saved pages and output files only.
inline constexpr auto PickerFilePattern = "*.htm*";

// DefaultDirectory while it is an existing directory; else the home folder (the setting may
// name a directory removed since it was stored).
QString FallbackDirectory(const QString &defaultDirectory);

struct FilePickerStart
{
    QString directory;
    QString fileName;
};

// From the output file name box: its directory part when that exists (else the fallback) and
// its name part; an empty box proposes the title followed by ".htm".
FilePickerStart FilePickerStartOf(
    const QString &outputFileName, const QString &title, const QString &defaultDirectory);

// From the opener's box: the directory it names, the parent of a file it names, else the
// fallback.
QString DirPickerStartOf(const QString &startText, const QString &defaultDirectory);
