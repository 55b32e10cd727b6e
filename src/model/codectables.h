#pragma once

#include <QByteArrayView>

// For the code tables the CP932 and EUC-JP codecs build once from the system's converters.

inline constexpr char16_t NoTableChar = 0xFFFF; // a noncharacter: no valid code decodes to it

// The one UTF-16 unit that code decodes to under the converter named converterName, when it
// encodes back to exactly code; NoTableChar for any other code. A code that decodes into the
// escape range counts in escapeCollisions.
char16_t RoundTripChar(const char *converterName, QByteArrayView code, int &escapeCollisions);
