#pragma once

#include <QString>
#include <QStringList>

// Where a drop from the file manager on the main window leads, without widgets.

// The folders that dropped local paths stand for, in drop order, each once: a folder for itself,
// anything else (saved pages) for the folder that holds it.
QStringList FoldersOfDroppedPaths(const QStringList &paths);

// Said before the first of several dropped folders is registered.
QString SeveralFoldersDroppedMessage(const QString &first, qsizetype count);
