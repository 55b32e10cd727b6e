#include "codectables.h"

#include "codecescape.h"

#include <QStringDecoder>
#include <QStringEncoder>

char16_t RoundTripChar(const char *converterName, QByteArrayView code, int &escapeCollisions)
{
    QStringDecoder decoder(converterName, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return NoTableChar;
    const QString text = decoder.decode(code);
    if (decoder.hasError() || text.size() != 1)
        return NoTableChar;
    const char16_t c = text.front().unicode();
    if (CodecEscape::IsEscape(c)) {
        ++escapeCollisions;
        return NoTableChar;
    }
    // ASCII is the single bytes' own; a code that meant an ASCII character would make two codes
    // share one character.
    if (c < 0x80 || c == NoTableChar || QChar::isSurrogate(c))
        return NoTableChar;
    QStringEncoder encoder(converterName, QStringConverter::Flag::Stateless);
    const QByteArray back = encoder.encode(text);
    if (encoder.hasError() || back != code)
        return NoTableChar;
    return c;
}
