#pragma once

// Shared by the fuzz targets: how an input is cut into parts, and how a broken property stops
// the run (abort, so that libFuzzer keeps the input as a crash).

#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/records.h>
#include <model/textcodec.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace fuzz {

// Parts of an input are separated by two NUL bytes, which no saved page or list file holds;
// at most maxParts parts, the last one taking the rest.
inline QList<QByteArray> SplitInput(QByteArrayView input, qsizetype maxParts)
{
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() + 1 < maxParts) {
        const qsizetype at = input.indexOf(QByteArrayView("\0\0", 2), from);
        if (at < 0)
            break;
        parts.append(input.sliced(from, at - from).toByteArray());
        from = at + 2;
    }
    parts.append(input.sliced(from).toByteArray());
    return parts;
}

// The four built-in types, read once.
inline const BbsTypeList &BuiltInTypes()
{
    static const BbsTypeList types = [] {
        BbsTypeList list;
        ReadTypeListText(Cp932::Decode(DefaultTypeListFileBytes()), list);
        return list;
    }();
    return types;
}

inline QByteArrayView Bytes(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A page codec: any bytes decode, encoding the text gives exactly those bytes back, and the
// counts agree with what is built; the same bytes read as UTF-16 text, lone surrogates and all,
// encode to as many bytes as counted, and what they encode to round-trips.
inline void CheckLosslessCodec(const TextCodec &codec, const uint8_t *data, size_t size)
{
    const QByteArrayView bytes = Bytes(data, size);
    const QString text = codec.decode(bytes);
    const QByteArray back = codec.encode(text);
    FUZZ_CHECK(back == bytes);
    FUZZ_CHECK(codec.byteLength(text) == qsizetype(size));
    FUZZ_CHECK(codec.decode(back) == text);

    // Decoding from the first fresh start after the middle on gives the same text.
    const qsizetype cut = TextCodec::nextFreshStart(bytes, bytes.size() / 2);
    FUZZ_CHECK(QString(codec.decode(bytes.first(cut)) + codec.decode(bytes.sliced(cut))) == text);

    const QString utf16 = QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    const QByteArray encoded = codec.encode(utf16);
    FUZZ_CHECK(codec.byteLength(utf16) == encoded.size());
    FUZZ_CHECK(encoded.size() <= codec.maxBytesPerUnit() * utf16.size());
    FUZZ_CHECK(codec.encode(codec.decode(encoded)) == encoded);
}

} // namespace fuzz
