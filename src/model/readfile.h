#pragma once

#include "iostatus.h"

#include <QByteArray>
#include <QString>

// Whole-file reads. A failure is CannotOpen (the file cannot be opened, or is not a regular file:
// it is then never opened) or ShortRead (fewer bytes than its length came), with a message naming
// the file; the contents are then empty.

struct FileBytes
{
    QByteArray bytes;
    IoStatus status;
};
FileBytes ReadFileBytes(const QString &path);

// The file as text, decoded losslessly from CP932.
struct FileText
{
    QString text;
    IoStatus status;
};
FileText ReadFileText(const QString &path);
