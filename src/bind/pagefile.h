#pragma once

#include <model/iostatus.h>

#include <QString>

// A saved page or an output file read whole as text, with the number of bytes it was read from:
// since the decoding is lossless, that is the text's CP932 size, so nothing needs counting again.
struct PageFile
{
    QString text;
    qint64 bytes = 0;
    IoStatus status;
};

// A long file is decoded in pieces on the thread pool; its bytes are let go once decoded.
PageFile ReadPageFile(const QString &path);
