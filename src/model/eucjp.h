#pragma once

#include "codecescape.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Lossless conversion between EUC-JP and QString, with the escapes all three codecs share.
//
// A code is a byte below 0x80 (ASCII), a byte of 0xA1..0xFE followed by one of 0xA1..0xFE
// (JIS X 0208 and the vendor rows), 0x8E followed by 0xA1..0xDF (half-width kana), or 0x8F
// followed by two bytes of 0xA1..0xFE (JIS X 0212). A code that means no character, or whose
// character would encode back to other bytes, decodes to the escapes of its bytes (U+F700 +
// byte); so does any other byte, one at a time. So Encode(Decode(b)) == b for every byte string
// b, and a byte below 0x80 always stands for itself.
namespace EucJp {

inline constexpr char16_t EscapeBase = CodecEscape::Base;

QString Decode(QByteArrayView bytes);

// Writes Decode(bytes) at out, which has room for bytes.size() units, and returns the number
// of units written.
qsizetype DecodeInto(QByteArrayView bytes, char16_t *out);

// The length of the longest start of bytes (which begins between two characters) that ends
// between two characters, as Decode reads them: all of it, less a last code that more bytes may
// yet complete. Decoding that start and the rest after it gives Decode(bytes).
qsizetype CompleteLength(QByteArrayView bytes);

// A character that EUC-JP cannot represent is written as "?", one per code point.
QByteArray Encode(QStringView text);

// Appends Encode(text) to bytes, straight into the room reserved beforehand when there is enough.
void AppendEncoded(QByteArray &bytes, QStringView text);

// Byte count of Encode(text), without building it.
qsizetype ByteLength(QStringView text);

} // namespace EucJp
