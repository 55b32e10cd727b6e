#include "eucjp.h"

#include "asciirun.h"
#include "codectables.h"

#include <QtGlobal>

#include <array>

namespace EucJp {
namespace {

    constexpr char16_t NoChar = NoTableChar;
    constexpr quint32 NoBytes = 0xFFFFFFFF;
    constexpr uchar SingleShift2 = 0x8E; // half-width kana follows
    constexpr uchar SingleShift3 = 0x8F; // a JIS X 0212 pair follows

    constexpr bool IsRowByte(uchar b) { return b >= 0xA1 && b <= 0xFE; }

    constexpr bool IsKana(uchar b) { return b >= 0xA1 && b <= 0xDF; }

    using CodecEscape::IsEscape;

    // Which codes are valid and what they mean, taken from the system's converter once, under
    // the same rule as the CP932 tables: one UTF-16 unit that encodes back to exactly the code.
    struct Tables
    {
        std::array<char16_t, 65536> pair {}; // (lead << 8) | trail, lead 0x8E or a row byte
        std::array<char16_t, 65536> triple {}; // the two bytes after 0x8F
        std::array<quint32, 65536> bytesOf {}; // UTF-16 unit -> its code, the bytes high to low
        std::array<quint8, 65536> width {}; // bytes a UTF-16 unit encodes to, a surrogate pair aside

        Tables()
        {
            pair.fill(NoChar);
            triple.fill(NoChar);
            bytesOf.fill(NoBytes);
            for (char16_t b = 0; b < 0x80; ++b)
                bytesOf[b] = b;

            int escapeCollisions = 0;
            RoundTripConverter converter("EUC-JP");
            const auto validChar
                = [&](QByteArrayView code) { return converter.charOf(code, escapeCollisions); };
            const auto add
                = [&](std::array<char16_t, 65536> &table, quint16 key, QByteArrayView code, quint32 bytes) {
                      const char16_t c = validChar(code);
                      if (c != NoChar) {
                          table[key] = c;
                          bytesOf[c] = bytes;
                      }
                  };

            for (int trail = 0xA1; trail <= 0xDF; ++trail) {
                const char code[2] = { char(SingleShift2), char(trail) };
                add(pair, quint16(SingleShift2 << 8 | trail), QByteArrayView(code, 2),
                    quint32(SingleShift2 << 8 | trail));
            }
            for (int lead = 0xA1; lead <= 0xFE; ++lead) {
                for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                    const char code[2] = { char(lead), char(trail) };
                    add(pair, quint16(lead << 8 | trail), QByteArrayView(code, 2),
                        quint32(lead << 8 | trail));
                }
            }
            for (int first = 0xA1; first <= 0xFE; ++first) {
                for (int second = 0xA1; second <= 0xFE; ++second) {
                    const char code[3] = { char(SingleShift3), char(first), char(second) };
                    add(triple, quint16(first << 8 | second), QByteArrayView(code, 3),
                        quint32(SingleShift3 << 16 | first << 8 | second));
                }
            }
            for (std::size_t c = 0; c < width.size(); ++c) {
                const quint32 code = bytesOf[c];
                width[c] = code == NoBytes || code < 0x100 ? 1 : code < 0x10000 ? 2 : 3;
            }

            Q_ASSERT(escapeCollisions == 0);
            if (pair[0xA4A2] != u'\u3042')
                qWarning("EucJp: the EUC-JP converter is missing; non-ASCII bytes stay escaped");
        }
    };

    const Tables &TheTables()
    {
        static const Tables t; // built once, on first use; C++ makes that thread-safe
        return t;
    }

    bool IsHighThenLow(QStringView text, qsizetype i)
    {
        return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    }

    // The length of the code that begins at p: 2 or 3 for a two- or three-byte code (valid or
    // not), 1 for a byte that begins none.
    int CodeLength(const uchar *p, const uchar *end)
    {
        const uchar b = *p;
        if (IsRowByte(b))
            return p + 1 < end && IsRowByte(p[1]) ? 2 : 1;
        if (b == SingleShift2)
            return p + 1 < end && IsKana(p[1]) ? 2 : 1;
        if (b == SingleShift3)
            return p + 2 < end && IsRowByte(p[1]) && IsRowByte(p[2]) ? 3 : 1;
        return 1;
    }

    constexpr char16_t Escape(uchar b) { return CodecEscape::Of(b); }

} // namespace

qsizetype DecodeInto(QByteArrayView bytes, char16_t *const start)
{
    const Tables &t = TheTables();
    char16_t *out = start;
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();

    while (p < end) {
        AsciiRun::Widen(p, end, out); // pages are mostly ASCII markup
        if (p == end)
            break;
        const int length = CodeLength(p, end);
        char16_t c = NoChar;
        if (length == 2)
            c = t.pair[p[0] << 8 | p[1]];
        else if (length == 3)
            c = t.triple[p[1] << 8 | p[2]];
        if (c != NoChar) {
            *out++ = c;
        } else {
            // An unknown code keeps its bytes; a byte that begins no code is read alone, so
            // that markup right behind it survives.
            for (int k = 0; k < length; ++k)
                *out++ = Escape(p[k]);
        }
        p += length;
    }
    return out - start;
}

qsizetype CompleteLength(QByteArrayView bytes)
{
    // Every place Decode steps to is a place to cut; only a code that starts within the last
    // two bytes may read differently once the bytes after it come.
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    const uchar *at = p;
    while (at < end) {
        if (*at < 0x80) {
            ++at;
            continue;
        }
        if (end - at < 3)
            return at - p;
        at += CodeLength(at, end);
    }
    return at - p;
}

QString Decode(QByteArrayView bytes)
{
    // Every byte yields at most one UTF-16 unit.
    QString result(bytes.size(), Qt::Uninitialized);
    result.truncate(DecodeInto(bytes, reinterpret_cast<char16_t *>(result.data())));
    return result;
}

namespace {

    // Writes the bytes of text at out, which has room for them, and returns their end.
    char *EncodeTo(QStringView text, char *out)
    {
        const Tables &t = TheTables();
        const qsizetype n = text.size();
        const char16_t *in = text.utf16();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = in[i];
            if (c < 0x80) {
                const char16_t *run = in + i;
                AsciiRun::Narrow(run, in + n, out);
                i = run - in - 1;
                continue;
            }
            if (IsEscape(c)) {
                *out++ = char(c - EscapeBase);
                continue;
            }
            const quint32 code = t.bytesOf[c];
            if (code == NoBytes) {
                *out++ = '?';
                if (IsHighThenLow(text, i))
                    ++i; // one "?" for the whole code point
            } else if (code < 0x10000) {
                *out++ = char(code >> 8);
                *out++ = char(code & 0xFF);
            } else {
                *out++ = char(code >> 16);
                *out++ = char((code >> 8) & 0xFF);
                *out++ = char(code & 0xFF);
            }
        }
        return out;
    }

} // namespace

QByteArray Encode(QStringView text)
{
    QByteArray result(ByteLength(text), Qt::Uninitialized);
    [[maybe_unused]] const char *end = EncodeTo(text, result.data());
    Q_ASSERT(end == result.constData() + result.size());
    return result;
}

void AppendEncoded(QByteArray &bytes, QStringView text)
{
    const qsizetype at = bytes.size();
    // A UTF-16 unit never takes more than three bytes; with less room the text is counted.
    const qsizetype room = bytes.capacity() - at;
    bytes.resize(at + (room >= 3 * text.size() ? 3 * text.size() : ByteLength(text)));
    char *const end = EncodeTo(text, bytes.data() + at);
    bytes.truncate(end - bytes.constData());
}

qsizetype ByteLength(QStringView text)
{
    const Tables &t = TheTables();
    const char16_t *const in = text.utf16();
    const qsizetype size = text.size();
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            const qsizetype ascii = AsciiRun::Units(in + i, in + size);
            n += ascii;
            i += ascii - 1;
            continue;
        }
        n += t.width[c];
        if (Q_UNLIKELY(QChar::isHighSurrogate(c)) && IsHighThenLow(text, i))
            ++i; // the pair is one "?"
    }
    return n;
}

} // namespace EucJp
