#pragma once

#include <model/result.h>
#include <model/textcodec.h>

#include <QString>

// A saved page or an output file read whole as text, with the number of bytes it was read from:
// since the decoding is lossless, that is the text's size in its encoding, so nothing needs
// counting again.
struct PageFile
{
    QString text;
    qint64 bytes = 0;
};

// A long file is decoded in pieces on the thread pool; its bytes are let go once decoded.
// Decoded in codec, the board's encoding. A failure is that of ReadFileInBatches; the next batch is read
// while one is decoded.
Result<PageFile> ReadPageFile(const QString &path, const TextCodec &codec = CodecFor(TextEncoding::Cp932));
