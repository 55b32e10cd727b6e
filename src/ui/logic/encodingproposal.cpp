/*
 * Guesses the encoding of a saved page from its beginning and lets the files that share a title
 * vote on one. ProposePageEncoding tries the signs in a fixed order and takes the first that
 * answers; the evidence flag it sets decides whether ProposalForTitle counts the file.
 */
#include "encodingproposal.h"

#include <QByteArray>

#include <algorithm>
#include <array>

namespace {

bool IsPlainAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

bool IsLabelChar(char c)
{
    const auto u = uchar(c);
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-' || u == '_'
        || u == '.' || u == ':';
}

// The label after "charset" in one tag: optional blanks, "=", optional blanks and quotes.
std::optional<TextEncoding> CharsetInTag(QByteArrayView tag, QByteArrayView lowered)
{
    for (qsizetype at = lowered.indexOf("charset"); at >= 0; at = lowered.indexOf("charset", at + 1)) {
        // Seven is the length of "charset". In <meta charset="utf-8"> the word starts at 6, "="
        // stands at 13 and the label runs from 15 to 19.
        qsizetype i = at + 7;
        const auto skip = [&](auto isSkipped) {
            while (i < tag.size() && isSkipped(tag[i]))
                ++i;
        };
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        skip(blank);
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        skip([&](char c) { return blank(c) || c == '"' || c == '\''; });
        const qsizetype from = i;
        skip(IsLabelChar);
        if (const auto encoding = EncodingOfCharsetLabel(tag.sliced(from, i - from)))
            return encoding;
    }
    return std::nullopt;
}

} // namespace

std::optional<TextEncoding> MetaCharset(QByteArrayView html)
{
    // Lowering keeps every byte in its place, so positions found here also cut the tag out of
    // html.
    const QByteArray lowered = html.toByteArray().toLower(); // ASCII letters only
    for (qsizetype at = lowered.indexOf("<meta"); at >= 0; at = lowered.indexOf("<meta", at + 1)) {
        qsizetype end = lowered.indexOf('>', at);
        if (end < 0)
            end = lowered.size();
        if (const auto encoding
            = CharsetInTag(html.sliced(at, end - at), QByteArrayView(lowered).sliced(at, end - at)))
            return encoding;
    }
    return std::nullopt;
}

EncodingProposal ProposePageEncoding(const PageStart &start)
{
    if (start.read.startsWith("\xef\xbb\xbf"))
        return { TextEncoding::Utf8, true };
    if (const auto named = MetaCharset(start.lines.join('\n')))
        return { *named, true };
    const QByteArrayView bytes = start.read;
    // Plain ASCII is valid UTF-8 as well and would count as evidence for it, so the default goes
    // back without evidence.
    if (IsPlainAscii(bytes))
        return {};
    // A partial read may end inside a multibyte character, which says nothing against the
    // encoding.
    const bool mayBeCut = !start.whole;
    if (CodecFor(TextEncoding::Utf8).isValid(bytes, mayBeCut))
        return { TextEncoding::Utf8, true };
    // EUC-JP text is often valid CP932 too: the bytes A4 A2 are one EUC-JP character or two
    // half-width CP932 ones. EUC-JP is therefore proposed only when CP932 fails.
    const bool cp932 = CodecFor(TextEncoding::Cp932).isValid(bytes, mayBeCut);
    if (!cp932 && CodecFor(TextEncoding::EucJp).isValid(bytes, mayBeCut))
        return { TextEncoding::EucJp, true };
    return { TextEncoding::Cp932, true };
}

TextEncoding ProposalForTitle(const QList<EncodingProposal> &files)
{
    std::array<int, 3> counts {};
    std::array<qsizetype, 3> firstMet { -1, -1, -1 };
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!files[i].evidence)
            continue;
        const auto e = std::size_t(files[i].encoding);
        ++counts[e];
        if (firstMet[e] < 0)
            firstMet[e] = i;
    }
    std::size_t best = std::size_t(TextEncoding::Cp932);
    for (std::size_t e = 0; e < counts.size(); ++e) {
        // Files proposing UTF-8, EUC-JP, EUC-JP, UTF-8 give two votes each, and UTF-8 wins as it
        // was met at 0. Without evidence no count rises above 0 and CP932 stays.
        if (counts[e] > counts[best]
            || (counts[e] == counts[best] && counts[e] > 0 && firstMet[e] < firstMet[best]))
            best = e;
    }
    return TextEncoding(best);
}
