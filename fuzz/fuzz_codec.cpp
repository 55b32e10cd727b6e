// The CP932 codec: any bytes decode, and encoding the text gives exactly those bytes back;
// the byte count agrees with the encoder for any text, representable or not.

#include "fuzzsupport.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes = fuzz::Bytes(data, size);
    const QString text = Cp932::Decode(bytes);
    const QByteArray back = Cp932::Encode(text);
    FUZZ_CHECK(back == bytes);
    FUZZ_CHECK(Cp932::ByteLength(text) == qsizetype(size));
    FUZZ_CHECK(Cp932::Decode(back) == text);

    // The same bytes read as UTF-16 text, lone surrogates and all: what CP932 cannot hold
    // becomes "?", and the count still matches what is written.
    const QString utf16 = QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    const QByteArray encoded = Cp932::Encode(utf16);
    FUZZ_CHECK(Cp932::ByteLength(utf16) == encoded.size());
    FUZZ_CHECK(Cp932::Encode(Cp932::Decode(encoded)) == encoded);
    return 0;
}
