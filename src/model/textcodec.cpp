#include "textcodec.h"

#include "codecescape.h"
#include "cp932.h"
#include "eucjp.h"
#include "utf8.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One codec per encoding, over the free functions of its namespace.
#define VARNOKE_CODEC(ClassName, Namespace, Encoding, MaxBytes)                                              \
    class ClassName final : public TextCodec                                                                 \
    {                                                                                                        \
    public:                                                                                                  \
        TextEncoding encoding() const override { return Encoding; }                                          \
        QString decode(QByteArrayView bytes) const override { return Namespace::Decode(bytes); }             \
        qsizetype decodeInto(QByteArrayView bytes, char16_t *out) const override                             \
        {                                                                                                    \
            return Namespace::DecodeInto(bytes, out);                                                        \
        }                                                                                                    \
        qsizetype completeLength(QByteArrayView bytes) const override                                        \
        {                                                                                                    \
            return Namespace::CompleteLength(bytes);                                                         \
        }                                                                                                    \
        QByteArray encode(QStringView text) const override { return Namespace::Encode(text); }               \
        void appendEncoded(QByteArray &bytes, QStringView text) const override                               \
        {                                                                                                    \
            Namespace::AppendEncoded(bytes, text);                                                           \
        }                                                                                                    \
        qsizetype byteLength(QStringView text) const override { return Namespace::ByteLength(text); }        \
        int maxBytesPerUnit() const override { return MaxBytes; }                                            \
    };

// The last argument is the most bytes per UTF-16 unit, not per character. UTF-8 needs only 3,
// because a four-byte character fills two units and so costs 2 bytes for each.
VARNOKE_CODEC(Cp932Codec, Cp932, TextEncoding::Cp932, 2)
VARNOKE_CODEC(EucJpCodec, EucJp, TextEncoding::EucJp, 3)
VARNOKE_CODEC(Utf8Codec, Utf8, TextEncoding::Utf8, 3)

#undef VARNOKE_CODEC

} // namespace

bool TextCodec::isValid(QByteArrayView bytes, bool mayBeCut) const
{
    if (mayBeCut) {
        // What follows the last byte that stands alone may be the front of a code.
        qsizetype end = bytes.size();
        while (end > 0 && uchar(bytes[end - 1]) >= StandsAloneBelow)
            --end;
        if (end > 0)
            bytes = bytes.first(end);
    }
    const QString text = decode(bytes);
    for (const QChar c : text) {
        if (CodecEscape::IsEscape(c.unicode()))
            return false;
    }
    return true;
}

const TextCodec &CodecFor(TextEncoding encoding)
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Sharing works because the codecs have no members to change.
    static const Cp932Codec cp932;
    static const EucJpCodec eucJp;
    static const Utf8Codec utf8;
    switch (encoding) {
    case TextEncoding::EucJp:
        return eucJp;
    case TextEncoding::Utf8:
        return utf8;
    case TextEncoding::Cp932:
        // Leaves the switch for the return below, which also serves a value outside the
        // enumeration. With no default label, a compiler can point out an encoding added later but
        // not handled here.
        break;
    }
    return cp932;
}

// These spellings are also what StoredPageEncoding puts into a board and what EncodingOfName
// compares with, so changing one would make values already stored unknown.
QString EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::EucJp:
        return u"EUC-JP"_s;
    case TextEncoding::Utf8:
        return u"UTF-8"_s;
    case TextEncoding::Cp932:
        break;
    }
    return u"Shift_JIS"_s;
}

std::optional<TextEncoding> EncodingOfName(QStringView name)
{
    // Compares with EncodingName's own results, so the two directions cannot drift apart, but a
    // new encoding must be added to this list to be found. "UTF-8" matches, "utf-8" does not.
    for (const TextEncoding e : { TextEncoding::Cp932, TextEncoding::EucJp, TextEncoding::Utf8 }) {
        if (name == EncodingName(e))
            return e;
    }
    return std::nullopt;
}

std::optional<TextEncoding> EncodingOfCharsetLabel(QByteArrayView label)
{
    // The labels pages of the time carry, and those a browser writes when it saves a page.
    static const std::pair<const char *, TextEncoding> labels[] = {
        { "shift_jis", TextEncoding::Cp932 },
        { "shift-jis", TextEncoding::Cp932 },
        { "sjis", TextEncoding::Cp932 },
        { "x-sjis", TextEncoding::Cp932 },
        { "ms_kanji", TextEncoding::Cp932 },
        { "csshiftjis", TextEncoding::Cp932 },
        { "windows-31j", TextEncoding::Cp932 },
        { "cp932", TextEncoding::Cp932 },
        { "euc-jp", TextEncoding::EucJp },
        { "x-euc-jp", TextEncoding::EucJp },
        { "eucjp", TextEncoding::EucJp },
        { "cseucpkdfmtjapanese", TextEncoding::EucJp },
        { "utf-8", TextEncoding::Utf8 },
        { "utf8", TextEncoding::Utf8 },
        { "unicode-1-1-utf-8", TextEncoding::Utf8 },
    };
    for (const auto &[name, encoding] : labels) {
        // The whole label has to match: "X-SJIS" gives CP932, while a label with a blank in front
        // matches nothing, so the caller has to trim it. No label appears twice, so the order of
        // the table does not affect the result.
        if (label.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0)
            return encoding;
    }
    return std::nullopt;
}
