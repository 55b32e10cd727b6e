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
    QByteArray kept; // the bytes themselves, when asked for
};

// Whether a read keeps the file's bytes beside its text.
enum class PageBytes { Drop, Keep };

// A long file is decoded in pieces on the thread pool. Decoded in codec, the board's encoding.
// Dropped, its bytes are let go once decoded: it is read in batches, and the next batch is read
// while one is decoded; a failure is that of ReadFileInBatches. Kept, it is read whole first.
Result<PageFile> ReadPageFile(const QString &path, const TextCodec &codec = CodecFor(TextEncoding::Cp932),
    PageBytes bytes = PageBytes::Drop);
