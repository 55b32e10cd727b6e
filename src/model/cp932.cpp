#include "cp932.h"

#include "asciirun.h"
#include "codectables.h"

#include <QtGlobal>

#include <array>

namespace Cp932 {
namespace {

    constexpr char16_t NoChar = NoTableChar;
    constexpr quint16 NoBytes = 0xFFFF; // 0xFF is never a lead byte, so no code reads 0xFFFF

    constexpr bool IsLead(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

    constexpr bool IsTrail(uchar b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

    using CodecEscape::IsEscape;

    // Which byte strings are valid CP932 and what they mean, taken from the system's converter
    // once. A code counts as valid only when it decodes without error to one UTF-16 unit that
    // encodes back to exactly that code; everything else is escaped byte by byte, which is
    // what makes the round trip exact.
    struct Tables
    {
        std::array<char16_t, 256> single {};
        std::array<char16_t, 65536> pair {}; // index (lead << 8) | trail
        std::array<quint16, 65536> bytesOf {}; // UTF-16 unit -> byte (< 0x100) or lead << 8 | trail
        std::array<quint8, 65536> width {}; // bytes a UTF-16 unit encodes to, a surrogate pair aside

        Tables()
        {
            single.fill(NoChar);
            pair.fill(NoChar);
            bytesOf.fill(NoBytes);

            // ASCII is taken as it is: the converter swaps 0x1A, 0x1C and 0x7F about.
            for (char16_t b = 0; b < 0x80; ++b) {
                single[b] = b;
                bytesOf[b] = b;
            }

            int escapeCollisions = 0;
            RoundTripConverter converter("windows-31j");
            const auto validChar
                = [&](QByteArrayView code) { return converter.charOf(code, escapeCollisions); };

            for (int b = 0x80; b <= 0xFF; ++b) {
                if (IsLead(uchar(b)))
                    continue;
                const char code[1] = { char(b) };
                const char16_t c = validChar(QByteArrayView(code, 1));
                if (c != NoChar) {
                    single[b] = c;
                    bytesOf[c] = quint16(b);
                }
            }
            for (int lead = 0x81; lead <= 0xFC; ++lead) {
                if (!IsLead(uchar(lead)))
                    continue;
                for (int trail = 0x40; trail <= 0xFC; ++trail) {
                    if (!IsTrail(uchar(trail)))
                        continue;
                    const char code[2] = { char(lead), char(trail) };
                    const char16_t c = validChar(QByteArrayView(code, 2));
                    if (c != NoChar) {
                        const quint16 key = quint16(lead << 8 | trail);
                        pair[key] = c;
                        bytesOf[c] = key;
                    }
                }
            }
            for (std::size_t c = 0; c < width.size(); ++c)
                width[c] = bytesOf[c] != NoBytes && bytesOf[c] >= 0x100 ? 2 : 1;

            // The escape range was chosen because the converter never yields it.
            Q_ASSERT(escapeCollisions == 0);
            if (pair[0x82A0] != u'\u3042')
                qWarning("Cp932: the windows-31j converter is missing; non-ASCII bytes stay escaped");
        }
    };

    const Tables &TheTables()
    {
        static const Tables t; // built once; C++ makes the first use thread-safe
        return t;
    }

    bool IsHighThenLow(QStringView text, qsizetype i)
    {
        return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    }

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
        const uchar b = *p;
        if (IsLead(b)) {
            if (p + 1 < end && IsTrail(p[1])) {
                const char16_t c = t.pair[b << 8 | p[1]];
                if (c != NoChar) {
                    *out++ = c;
                } else {
                    *out++ = CodecEscape::Of(b);
                    *out++ = CodecEscape::Of(p[1]);
                }
                p += 2;
            } else {
                // A cut-off or stray lead byte: the byte after it is read afresh, so
                // markup such as "<" right behind it survives.
                *out++ = CodecEscape::Of(b);
                ++p;
            }
        } else {
            const char16_t c = t.single[b];
            *out++ = c != NoChar ? c : CodecEscape::Of(b);
            ++p;
        }
    }
    return out - start;
}

QString Decode(QByteArrayView bytes)
{
    // Every byte yields at most one UTF-16 unit.
    QString result(bytes.size(), Qt::Uninitialized);
    result.truncate(DecodeInto(bytes, reinterpret_cast<char16_t *>(result.data())));
    return result;
}

qsizetype CompleteLength(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (IsLead(p[i])) {
            if (i + 1 == n)
                return i;
            i += IsTrail(p[i + 1]) ? 2 : 1;
        } else {
            ++i;
        }
    }
    return n;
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
            if (c < 0x80) { // markup and line breaks, most of a page
                const char16_t *run = in + i;
                AsciiRun::Narrow(run, in + n, out);
                i = run - in - 1;
                continue;
            }
            if (IsEscape(c)) {
                *out++ = char(c - EscapeBase);
                continue;
            }
            const quint16 code = t.bytesOf[c];
            if (code == NoBytes) {
                *out++ = '?';
                if (IsHighThenLow(text, i))
                    ++i; // one "?" for the whole code point
            } else if (code < 0x100) {
                *out++ = char(code);
            } else {
                *out++ = char(code >> 8);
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
    // A UTF-16 unit never takes more than two bytes. When the room reserved is smaller than that
    // bound the text is counted, so nothing is ever written past the end.
    const qsizetype room = bytes.capacity() - at;
    bytes.resize(at + (room >= 2 * text.size() ? 2 * text.size() : ByteLength(text)));
    char *const end = EncodeTo(text, bytes.data() + at);
    bytes.truncate(end - bytes.constData());
}

bool Holds(char16_t c) { return c < 0x80 || IsEscape(c) || TheTables().bytesOf[c] != NoBytes; }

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

} // namespace Cp932
