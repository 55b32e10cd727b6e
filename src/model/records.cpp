/*
 * Turns the raw values stored in boards, types and settings into the answers the program acts on,
 * and fills in blank values after loading. The readings leave the records as they are and give an
 * answer for odd values too. ApplyDefaults alone changes the stores, and it takes an empty text or
 * a zero as unset.
 */
#include "records.h"

#include "numbers.h"

using namespace Qt::Literals::StringLiterals;

std::optional<qsizetype> FindBbsType(const BbsTypeList &types, const QString &name)
{
    // Searching from the end lets the last duplicate win: among "A", "B", "A" the name "A" gives
    // position 3.
    for (qsizetype position = types.count(); position >= 1; --position) {
        if (types.at(position).TypeName.compare(name, Qt::CaseSensitive) == 0)
            return position;
    }
    return std::nullopt;
}

std::optional<TextEncoding> PageEncodingOf(const BbsRecord &board)
{
    return PageEncodingOf(board.PageEncoding);
}

std::optional<TextEncoding> PageEncodingOf(const QString &stored)
{
    // Tested before the lookup, because EncodingOfName matches no empty text and would report the
    // default as unknown.
    if (stored.isEmpty())
        return TextEncoding::Cp932;
    return EncodingOfName(stored);
}

QString StoredPageEncoding(TextEncoding encoding)
{
    return encoding == TextEncoding::Cp932 ? QString() : EncodingName(encoding);
}

const TextCodec &PageCodecOf(const BbsRecord &board)
{
    // The fallback hides an unknown name; a caller that must tell it from CP932 has to ask
    // PageEncodingOf.
    return CodecFor(PageEncodingOf(board).value_or(TextEncoding::Cp932));
}

QString FlagText(bool yes) { return yes ? u"1"_s : u"0"_s; }

bool MakesSerials(const BbsRecord &board) { return ParseLeadingNumber(board.MakeSerial) != 0; }

bool MakeSerialTicked(const BbsRecord &board) { return board.MakeSerial == u"1"; }

OutputReadBack OutputReadBackOf(const QString &makeSerial)
{
    // Kept as a double, so that "0.4" stays apart from 0 and gives None instead of Newest.
    const double value = ParseLeadingNumber(makeSerial);
    if (value == 1)
        return OutputReadBack::All;
    return value == 0 ? OutputReadBack::Newest : OutputReadBack::None;
}

bool ChecksQuotations(const BbsTypeRecord &type) { return type.BqCheck == u"1"; }

bool PostDateAfterBody(const BbsTypeRecord &type) { return type.TimePosition != 0; }

SerialSizeRule SerialSizeRuleOf(const BbsRecord &board)
{
    return board.SerialMode.startsWith(u'0') ? SerialSizeRule::ArticleCount : SerialSizeRule::Kilobytes;
}

SerialSizeRule ShownSerialSizeRule(const BbsRecord &board)
{
    return board.SerialMode.startsWith(u'1') ? SerialSizeRule::Kilobytes : SerialSizeRule::ArticleCount;
}

bool FollowsCommonSerialSettings(const BbsRecord &board)
{
    // The size test guards the index. "10" follows the common settings, "11" does not.
    return board.SerialMode.size() >= 2 && board.SerialMode[1] == u'0';
}

bool DeletesUsedPages(const Settings &settings) { return settings.AutoDelete == 1; }

bool ShowsBindLog(const Settings &settings) { return settings.ShowBindLog == 1; }

bool OpensAtSavedPosition(const Settings &settings) { return settings.SaveWindowPosition == 1; }

bool ProposesHtml(const Settings &settings) { return settings.ExtensionPreference != 0; }

namespace {

void DefaultText(QString &field, const QString &value)
{
    if (field.isEmpty())
        field = value;
}

template <typename Int> void DefaultNumber(Int &field, Int value)
{
    // Zero means unset here, so a stored 0 does not survive loading.
    if (field == 0)
        field = value;
}

} // namespace

void ApplyDefaults(Stores &stores)
{
    Settings &s = stores.settings;
    DefaultText(s.SerialMode, u"0"_s);
    // The type is spelled out because the literal is an int, and deduction from it and a qint16
    // field would conflict.
    DefaultNumber<qint16>(s.SerialArticleSize, 50);
    DefaultNumber<qint16>(s.OutputArticleSize, 25);
    DefaultNumber<qint16>(s.SerialByteSize, 50);
    DefaultNumber<qint16>(s.OutputByteSize, 25);
    DefaultText(s.SerialNameRule, u"20"_s);

    for (BbsRecord &b : stores.bbsList) {
        DefaultText(b.MakeSerial, u"0"_s);
        // Read by the functions above, "00" means a size by article count and following the common
        // settings.
        DefaultText(b.SerialMode, u"00"_s);
        DefaultNumber<qint16>(b.SerialArticleSize, 50);
        DefaultNumber<qint16>(b.OutputArticleSize, 25);
        // A board's own kilobyte defaults, 100 and 50, are twice the common ones and are filled in
        // even when the board follows the common settings.
        DefaultNumber<qint32>(b.SerialByteSize, 100);
        DefaultNumber<qint32>(b.OutputByteSize, 50);
        DefaultText(b.SerialNameRule, u"20"_s);
    }

    for (BbsTypeRecord &t : stores.bbsTypeList)
        DefaultText(t.BqCheck, u"1"_s);
}
