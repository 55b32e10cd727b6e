#pragma once

#include "codecescape.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The encodings a board's pages, output file and serial files may be in. The list files and
// the bind log are always CP932.
enum class TextEncoding { Cp932, EucJp, Utf8 };

// A lossless codec for one encoding: decoding never fails, bytes that are not valid in the
// encoding decode to one escape code point each (U+F700 + byte), and encode(decode(b)) == b for
// every byte string b. Sizes of texts count the bytes of their encoded form.
class TextCodec
{
public:
    virtual ~TextCodec() = default;

    virtual TextEncoding encoding() const = 0;
    virtual QString decode(QByteArrayView bytes) const = 0;
    // Writes decode(bytes) at out, which has room for bytes.size() units; returns the units written.
    virtual qsizetype decodeInto(QByteArrayView bytes, char16_t *out) const = 0;
    // The length of the longest start of bytes (which begins between two characters) that ends
    // between two characters as decode reads them: all of it, less a last code that more bytes
    // may yet complete. Decoding that start and then the rest gives decode(bytes).
    virtual qsizetype completeLength(QByteArrayView bytes) const = 0;
    // A character the encoding cannot represent (only typed text holds one) is written as "?".
    virtual QByteArray encode(QStringView text) const = 0;
    // Appends encode(text); with room for MaxBytesPerUnit() per unit reserved, straight into it.
    virtual void appendEncoded(QByteArray &bytes, QStringView text) const = 0;
    virtual qsizetype byteLength(QStringView text) const = 0;
    // The most bytes one UTF-16 unit of a text encodes to.
    virtual int maxBytesPerUnit() const = 0;

    // In every encoding here a byte below StandsAloneBelow is a character of its own (no code
    // holds one as a later byte): decoding may begin afresh at it, and the bytes before it
    // decode alone.
    static constexpr uchar StandsAloneBelow = CodecEscape::StandsAloneBelow;

    // The first position at or after from (or the end) where decoding may begin afresh.
    static qsizetype nextFreshStart(QByteArrayView bytes, qsizetype from)
    {
        return CodecEscape::NextFreshStart(bytes, from);
    }

    // True when bytes decode without a single escape. A code cut off by the end of bytes counts
    // as valid when mayBeCut (bytes are the start of a longer file).
    bool isValid(QByteArrayView bytes, bool mayBeCut = false) const;
};

const TextCodec &CodecFor(TextEncoding encoding);

// The name of an encoding in the list file and in the windows: "Shift_JIS", "EUC-JP", "UTF-8".
QString EncodingName(TextEncoding encoding);
// The encoding of such a name (exactly as written), or nullopt for any other text.
std::optional<TextEncoding> EncodingOfName(QStringView name);

// The encoding an HTML charset label ("shift_jis", "x-sjis", "EUC-JP", "utf8", ...) names,
// letter case disregarded; nullopt for a label of any other encoding.
std::optional<TextEncoding> EncodingOfCharsetLabel(QByteArrayView label);
