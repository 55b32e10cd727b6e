#pragma once

#include "codecescape.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Lossless conversion between UTF-8 and QString, with the escapes all three codecs share.
//
// A well-formed sequence (shortest form, no surrogate, at most U+10FFFF) decodes to its code
// point. Any other byte decodes to its escape, U+F700 + byte, and decoding goes on at the next
// byte; so do the three bytes of a sequence for a code point in the escape range itself. So
// Encode(Decode(b)) == b for every byte string b, and a byte below 0x80 always stands for itself.
namespace Utf8 {

inline constexpr char16_t EscapeBase = CodecEscape::Base;

QString Decode(QByteArrayView bytes);

// Writes Decode(bytes) at out, which has room for bytes.size() units, and returns the number
// of units written.
qsizetype DecodeInto(QByteArrayView bytes, char16_t *out);

// The length of the longest start of bytes (which begins between two characters) that ends
// between two characters, as Decode reads them: all of it, less a last code that more bytes may
// yet complete. Decoding that start and the rest after it gives Decode(bytes).
qsizetype CompleteLength(QByteArrayView bytes);

// A lone surrogate (only typed text can hold one) is written as "?".
QByteArray Encode(QStringView text);

// Appends Encode(text) to bytes, straight into the room reserved beforehand when there is enough.
void AppendEncoded(QByteArray &bytes, QStringView text);

// Byte count of Encode(text), without building it.
qsizetype ByteLength(QStringView text);

} // namespace Utf8
