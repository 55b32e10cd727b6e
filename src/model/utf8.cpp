#include "utf8.h"

#include "asciirun.h"

#include <QtGlobal>

namespace Utf8 {
namespace {

    using CodecEscape::IsEscape;

    constexpr bool IsContinuation(uchar b) { return (b & 0xC0) == 0x80; }

    // The well-formed sequence that begins at p: its length (0 when there is none) and code
    // point. The ranges of the second byte rule out overlong forms, surrogates and code
    // points above U+10FFFF.
    int SequenceAt(const uchar *p, const uchar *end, char32_t &c)
    {
        const uchar b = *p;
        const qsizetype left = end - p;
        if (b >= 0xC2 && b <= 0xDF) {
            if (left < 2 || !IsContinuation(p[1]))
                return 0;
            c = char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
            return 2;
        }
        if (b >= 0xE0 && b <= 0xEF) {
            const uchar low = b == 0xE0 ? 0xA0 : 0x80;
            const uchar high = b == 0xED ? 0x9F : 0xBF;
            if (left < 3 || p[1] < low || p[1] > high || !IsContinuation(p[2]))
                return 0;
            c = char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            // Decoded, it would read as escapes, which encode to one byte each.
            return IsEscape(c) ? 0 : 3;
        }
        if (b >= 0xF0 && b <= 0xF4) {
            const uchar low = b == 0xF0 ? 0x90 : 0x80;
            const uchar high = b == 0xF4 ? 0x8F : 0xBF;
            if (left < 4 || p[1] < low || p[1] > high || !IsContinuation(p[2]) || !IsContinuation(p[3]))
                return 0;
            c = char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6
                | (p[3] & 0x3F);
            return 4;
        }
        return 0;
    }

    bool IsHighThenLow(const char16_t *in, qsizetype i, qsizetype n)
    {
        return QChar::isHighSurrogate(in[i]) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]);
    }

} // namespace

qsizetype DecodeInto(QByteArrayView bytes, char16_t *const start)
{
    char16_t *out = start;
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();

    while (p < end) {
        AsciiRun::Widen(p, end, out); // pages are mostly ASCII markup
        if (p == end)
            break;
        char32_t c = 0;
        const int length = SequenceAt(p, end, c);
        if (length == 0) {
            *out++ = CodecEscape::Of(*p);
            ++p;
        } else if (length == 4) {
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
            p += 4;
        } else {
            *out++ = char16_t(c);
            p += length;
        }
    }
    return out - start;
}

qsizetype CompleteLength(QByteArrayView bytes)
{
    // Every place Decode steps to is a place to cut; only a sequence that starts within the
    // last three bytes may read differently once the bytes after it come.
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    const uchar *at = p;
    while (at < end) {
        if (*at < 0x80) {
            ++at;
            continue;
        }
        if (end - at < 4)
            return at - p;
        char32_t c = 0;
        const int length = SequenceAt(at, end, c);
        at += length == 0 ? 1 : length;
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
        const qsizetype n = text.size();
        const char16_t *in = text.utf16();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = in[i];
            if (c < 0x80) {
                const char16_t *run = in + i;
                AsciiRun::Narrow(run, in + n, out);
                i = run - in - 1;
            } else if (IsEscape(c)) {
                *out++ = char(c - EscapeBase);
            } else if (c < 0x800) {
                *out++ = char(0xC0 | c >> 6);
                *out++ = char(0x80 | (c & 0x3F));
            } else if (!QChar::isSurrogate(c)) {
                *out++ = char(0xE0 | c >> 12);
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (IsHighThenLow(in, i, n)) {
                const char32_t u = QChar::surrogateToUcs4(c, in[i + 1]);
                *out++ = char(0xF0 | u >> 18);
                *out++ = char(0x80 | ((u >> 12) & 0x3F));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
                ++i;
            } else {
                *out++ = '?';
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
    const char16_t *const in = text.utf16();
    const qsizetype n = text.size();
    qsizetype total = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            const qsizetype ascii = AsciiRun::Units(in + i, in + n);
            total += ascii;
            i += ascii - 1;
        } else if (IsEscape(c))
            total += 1; // NOLINT(bugprone-branch-clone): an escape and a lone surrogate apart
        else if (c < 0x800)
            total += 2;
        else if (!QChar::isSurrogate(c))
            total += 3;
        else if (IsHighThenLow(in, i, n)) {
            total += 4;
            ++i;
        } else
            total += 1; // "?"
    }
    return total;
}

} // namespace Utf8
