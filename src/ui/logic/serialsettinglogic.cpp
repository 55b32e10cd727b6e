/*
 * Moves the serial file settings between board records and the texts of the dialog's boxes. A
 * board is turned into entries; the edited entries are then to be checked, rounded up and applied
 * in that order, since applying refuses only sizes out of range and reads a text that does not
 * begin with a number as 0. Applying writes the common settings first and copies them from there
 * to the boards that follow them.
 */
#include "serialsettinglogic.h"

#include <model/numbers.h>

#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// A number is an optional sign and decimal digits with an optional fraction, blanks around it
// allowed; no exponents or group separators, which the value reader would cut short.
bool IsNumber(const QString &text)
{
    // Accepts "5", "5." and ".5", but not "." alone.
    static const QRegularExpression number(u"^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+) *$"_s);
    return number.match(text).hasMatch();
}

// A box that does not begin with a number has the value 0.
double BoxValue(const QString &text) { return ParseLeadingNumber(text); }

int DigitAt(const QString &text, qsizetype i)
{
    // A missing character counts as 0 just as a non-digit does, so an empty rule text gives 0 for
    // both name rules.
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
        return 0;
    return text[i].unicode() - u'0';
}

// Sets one character of a flag text. A text too short for it, which only a hand-edited file
// holds, is first filled up with "0" rather than making the whole Apply fail.
void SetCharAt(QString &text, qsizetype i, QChar c)
{
    while (text.size() <= i)
        text += u'0';
    text[i] = c;
}

// Two box texts and the names of their controls. It only points to the texts, so the entries must
// outlive the check.
struct RuleBoxes
{
    const QString *first;
    const QString *second;
    const char *firstName;
    const char *secondName;
};

std::optional<Refusal> CheckBoxes(const RuleBoxes &b, const QString &empty, const QString &notNumber,
    const QString &tooSmall, double minimum, bool minimumAllowed)
{
    const auto refuse = [](const QString &message, const char *control) {
        return std::optional<Refusal>(Refusal { message, QLatin1String(control) });
    };
    // Each check covers both boxes before the next one begins: with "abc" in the first box and
    // nothing in the second, the refusal is for the empty second box.
    for (auto [text, name] : { std::pair { b.first, b.firstName }, std::pair { b.second, b.secondName } }) {
        if (text->isEmpty())
            return refuse(empty, name);
    }
    for (auto [text, name] : { std::pair { b.first, b.firstName }, std::pair { b.second, b.secondName } }) {
        if (!IsNumber(*text))
            return refuse(notNumber, name);
    }
    for (auto [text, name] : { std::pair { b.first, b.firstName }, std::pair { b.second, b.secondName } }) {
        const double value = BoxValue(*text);
        // For article counts (minimum 1, allowed) 0.5 is refused and 1 passes; for byte sizes
        // (minimum 0, not allowed) 0 is refused and 0.5 passes, to be rounded up to 1.
        if (value < minimum || (!minimumAllowed && value == minimum))
            return refuse(tooSmall, name);
    }
    return std::nullopt;
}

// A value for a 16-bit field of the common settings, or nullopt when it does not fit.
std::optional<qint16> Fit16(double value)
{
    value = std::ceil(value);
    // The negated range test also refuses NaN, for which both comparisons are false. It comes
    // after the rounding: 32766.2 becomes 32767 and fits, 32767.5 becomes 32768 and does not.
    if (!(value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    return qint16(value);
}

} // namespace

SerialEntries SerialEntriesFromBoard(const BbsRecord &board)
{
    SerialEntries e;
    e.makeRule = ShownSerialSizeRule(board);
    e.serialArticleSize = QString::number(board.SerialArticleSize);
    e.outputArticleSize = QString::number(board.OutputArticleSize);
    e.serialByteSize = QString::number(board.SerialByteSize);
    e.outputByteSize = QString::number(board.OutputByteSize);
    const int first = DigitAt(board.SerialNameRule, 0);
    const int second = DigitAt(board.SerialNameRule, 1);
    // A digit beyond the choices becomes -1: the rule "35" gives -1 twice, and ApplySerialEntries
    // then leaves the common digits as they are.
    e.nameRule1 = first <= 2 ? first : -1;
    e.nameRule2 = second <= 3 ? second : -1;
    return e;
}

std::optional<Refusal> CheckSerialEntries(const SerialEntries &e)
{
    if (e.makeRule == SerialSizeRule::ArticleCount)
        return CheckBoxes(
            { &e.serialArticleSize, &e.outputArticleSize, "txtSerialArticleSize", "txtOutputArticleSize" },
            u"ファイルの件数指定に空欄があります。全て埋めてください。"_s,
            u"ファイルの件数指定には数字を入力してください。"_s,
            u"ファイルの件数指定には 1 以上の数字を入力してください。"_s, 1, true);
    return CheckBoxes({ &e.serialByteSize, &e.outputByteSize, "txtSerialByteSize", "txtOutputByteSize" },
        u"ファイルのバイト数指定に空欄があります。全て埋めてください。"_s,
        u"ファイルのバイト数指定には数字を入力してください。"_s,
        u"ファイルのバイト数指定には 0 より大きな数字を入力してください。"_s, 0, false);
}

void RoundUpSizes(SerialEntries &e)
{
    for (QString *box :
        { &e.serialArticleSize, &e.outputArticleSize, &e.serialByteSize, &e.outputByteSize }) {
        const double value = BoxValue(*box);
        // A whole value keeps its text as typed: "2.0" stays, while "2.5" becomes "3". Format 'f'
        // keeps large numbers free of an exponent, which IsNumber would not accept.
        if (std::isfinite(value) && value != std::floor(value))
            *box = QString::number(std::ceil(value), 'f', 0);
    }
}

bool ApplySerialEntries(const SerialEntries &e, qsizetype boardPosition, Stores &stores)
{
    Settings &common = stores.settings;
    common.SerialMode = e.makeRule == SerialSizeRule::Kilobytes ? u"1"_s : u"0"_s;
    // All four sizes are stored whichever rule is chosen, so the boxes of the other rule have to
    // fit 16 bits as well.
    for (auto [box, field] : { std::pair { &e.serialArticleSize, &common.SerialArticleSize },
             std::pair { &e.outputArticleSize, &common.OutputArticleSize },
             std::pair { &e.serialByteSize, &common.SerialByteSize },
             std::pair { &e.outputByteSize, &common.OutputByteSize } }) {
        const std::optional<qint16> value = Fit16(BoxValue(*box));
        if (!value)
            return false;
        *field = *value;
    }
    if (e.nameRule1 >= 0)
        SetCharAt(common.SerialNameRule, 0, QChar(u'0' + e.nameRule1));
    if (e.nameRule2 >= 0)
        SetCharAt(common.SerialNameRule, 1, QChar(u'0' + e.nameRule2));

    // Board positions count from 1. With a position outside the list only the common settings are
    // stored, and that counts as success.
    if (boardPosition < 1 || boardPosition > stores.bbsList.count())
        return true;
    // The edited board is marked as following the common settings so that the loop below copies
    // the new values to it too. Its own-settings mark is set only after the loop, which would
    // otherwise pass it over.
    SetCharAt(stores.bbsList.at(boardPosition).SerialMode, 1, u'0');
    for (BbsRecord &board : stores.bbsList) {
        // A board whose SerialMode lacks the flag keeps its own values.
        if (!FollowsCommonSerialSettings(board))
            continue;
        SetCharAt(board.SerialMode, 0, common.SerialMode[0]);
        board.SerialArticleSize = common.SerialArticleSize;
        board.OutputArticleSize = common.OutputArticleSize;
        board.SerialByteSize = common.SerialByteSize;
        board.OutputByteSize = common.OutputByteSize;
        board.SerialNameRule = common.SerialNameRule;
    }
    SetCharAt(stores.bbsList.at(boardPosition).SerialMode, 1, u'1');
    return true;
}
