#pragma once

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringEncoder>

// For the code tables the CP932 and EUC-JP codecs build once from the system's converters.

inline constexpr char16_t NoTableChar = 0xFFFF; // a noncharacter: no valid code decodes to it

// The system's converter for one encoding, opened once for every code a table asks about.
class RoundTripConverter
{
public:
    explicit RoundTripConverter(const char *converterName);

    // The one UTF-16 unit that code decodes to, when it encodes back to exactly code;
    // NoTableChar for any other code. A code that decodes into the escape range counts in
    // escapeCollisions.
    char16_t charOf(QByteArrayView code, int &escapeCollisions);

private:
    const char *m_name;
    QStringDecoder m_decoder;
    QStringEncoder m_encoder;
};
