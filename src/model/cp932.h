#pragma once

#include "codecescape.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Lossless conversion between CP932 (Shift-JIS as Windows writes it) and QString.
//
// Bytes that are not valid CP932, and valid codes whose character would encode back to
// other bytes (the duplicate NEC/IBM rows), decode to one escape code point per byte,
// U+F700 + byte. Nothing else decodes into that range, and the encoder turns every
// escape back into its byte, so Encode(Decode(b)) == b for every byte string b.
namespace Cp932 {

inline constexpr char16_t EscapeBase = CodecEscape::Base;

QString Decode(QByteArrayView bytes);

// Writes Decode(bytes) at out, which has room for bytes.size() units (no byte yields more than
// one), and returns the number of units written.
qsizetype DecodeInto(QByteArrayView bytes, char16_t *out);

// The length of the longest start of bytes (which begins between two characters) that ends
// between two characters, as Decode reads them: all of it, less a last lead byte, which may yet
// pair with a byte that follows. Decoding that start and the rest after it gives Decode(bytes).
qsizetype CompleteLength(QByteArrayView bytes);

// A character that CP932 cannot represent (only typed text can hold one) is written as
// "?", one per code point, as the Windows conversion writes it.
QByteArray Encode(QStringView text);

// Appends Encode(text) to bytes. With the total reserved beforehand, pieces written one after
// another go straight into that one buffer.
void AppendEncoded(QByteArray &bytes, QStringView text);

// Byte count of Encode(text), without building it.
qsizetype ByteLength(QStringView text);

// Whether CP932 holds the character: it encodes to its own code, not to "?". Escapes count,
// standing for their bytes; a surrogate does not.
bool Holds(char16_t c);

} // namespace Cp932
