#include "codectables.h"

#include "codecescape.h"

RoundTripConverter::RoundTripConverter(const char *converterName)
    : m_name(converterName)
    , m_decoder(converterName, QStringConverter::Flag::Stateless)
    , m_encoder(converterName, QStringConverter::Flag::Stateless)
{
}

char16_t RoundTripConverter::charOf(QByteArrayView code, int &escapeCollisions)
{
    if (!m_decoder.isValid() || !m_encoder.isValid())
        return NoTableChar;
    // Every code is read afresh: the converters keep no state between calls. One that met an
    // error keeps saying so (resetting its state does not help), so it is opened anew.
    if (m_decoder.hasError())
        m_decoder = QStringDecoder(m_name, QStringConverter::Flag::Stateless);
    if (m_encoder.hasError())
        m_encoder = QStringEncoder(m_name, QStringConverter::Flag::Stateless);
    const QString text = m_decoder.decode(code);
    if (m_decoder.hasError() || text.size() != 1)
        return NoTableChar;
    const char16_t c = text.front().unicode();
    if (CodecEscape::IsEscape(c)) {
        ++escapeCollisions;
        return NoTableChar;
    }
    // ASCII is the single bytes' own; a code that meant an ASCII character would make two codes
    // share one character.
    // U+FFFD is what a converter puts for a code it cannot read, and one used again does not
    // always report that as an error; no code of these encodings means it.
    if (c < 0x80 || c == NoTableChar || c == QChar::ReplacementCharacter || QChar::isSurrogate(c))
        return NoTableChar;
    const QByteArray back = m_encoder.encode(text);
    if (m_encoder.hasError() || back != code)
        return NoTableChar;
    return c;
}
