#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// What the CP932, EUC-JP and UTF-8 codecs share: the escapes that carry bytes no code reads
// (U+F700 + byte; no valid code of any of the three decodes into that range), and the bytes
// that always stand for themselves.
namespace CodecEscape {

inline constexpr char16_t Base = 0xF700;
inline constexpr char16_t Last = Base + 0xFF;

constexpr bool IsEscape(char32_t c) { return c >= Base && c <= Last; }

constexpr char16_t Of(uchar b) { return char16_t(Base + b); }

// In every encoding here a byte below StandsAloneBelow is a character of its own (no code holds
// one as a later byte): decoding may begin afresh at it, and the bytes before it decode alone.
inline constexpr uchar StandsAloneBelow = 0x40;

// The first position at or after from (or the end) where decoding may begin afresh.
inline qsizetype NextFreshStart(QByteArrayView bytes, qsizetype from)
{
    while (from < bytes.size() && uchar(bytes[from]) >= StandsAloneBelow)
        ++from;
    return from;
}

} // namespace CodecEscape
