#pragma once

#include <model/records.h>

#include <QString>
#include <QStringList>

#include <optional>

// What the main window opens for a board and where a drop from the file manager leads, without
// widgets.

enum class BoardFileKind { OutputFile, InputFolder };

struct BoardFileToOpen
{
    QString path; // absolute, for the desktop
    std::optional<QString> refusal; // the message naming what is not there
};

// The board's output file (for the browser) or input folder (for the file manager), or the
// message to show when it is not set or not there.
BoardFileToOpen ChooseBoardFileToOpen(const BbsRecord &board, BoardFileKind kind);

// When the desktop had no program that opens it.
QString OpenFailedMessage(const QString &path);

// The folders that dropped local paths stand for, in drop order, each once: a folder for itself,
// anything else (saved pages) for the folder that holds it.
QStringList FoldersOfDroppedPaths(const QStringList &paths);

// Said before the first of several dropped folders is registered.
QString SeveralFoldersDroppedMessage(const QString &first, qsizetype count);
