#pragma once

#include "workwatch.h"

#include <model/result.h>
#include <model/textcodec.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A board's saved pages, read as the bind reads them, for the type detection and guess.

struct BoardPage
{
    QString path;
    QString text;
};

struct BoardPages
{
    QList<BoardPage> pages;
    QStringList unreadable; // paths that could not be read whole
    bool stopped = false; // the watch asked to stop: the pages are not all here
};

// The pages of dir whose title is title (every readable page when title is nullopt), in the
// order the bind visits them: its own listing, last name first, passing over the output file
// and empty files. A failure: the directory cannot be listed. A watch counts the files and may
// stop the reading between two of them.
Result<BoardPages> ReadBoardPages(const QString &dir, const std::optional<QString> &title,
    const QString &outputFileName = QString(), TextEncoding encoding = TextEncoding::Cp932,
    WorkWatch *watch = nullptr);
// The same, passing over every file of skippedFiles (output files of several boards).
Result<BoardPages> ReadBoardPages(const QString &dir, const std::optional<QString> &title,
    const QStringList &skippedFiles, TextEncoding encoding, WorkWatch *watch = nullptr);

QStringList PageTexts(const BoardPages &pages);
