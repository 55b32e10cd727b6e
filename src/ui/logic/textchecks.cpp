#include "textchecks.h"

#include <model/cp932.h>

#include <QDir>
#include <QFileInfo>

#include <utility>

using namespace Qt::Literals::StringLiterals;

std::optional<QString> RefuseUnstorable(const QString &text, const QString &boxLabel)
{
    // The codec is lossless for what CP932 can hold, so a round trip changes only the rest.
    if (Cp932::Decode(Cp932::Encode(text)) == text)
        return std::nullopt;
    return u"「%1」に、保存できない文字（Shift-JIS にない文字）が含まれています。\r\n"
           "その文字を取り除くか、別の文字に置き換えてください。"_s.arg(boxLabel);
}

namespace {

constexpr std::pair<char16_t, char16_t> LookAlikes[] = {
    { u'\u301C', u'\uFF5E' }, // WAVE DASH, FULLWIDTH TILDE
    { u'\u2212', u'\uFF0D' }, // MINUS SIGN, FULLWIDTH HYPHEN-MINUS
    { u'\u2016', u'\u2225' }, // DOUBLE VERTICAL LINE, PARALLEL TO
    { u'\u2014', u'\u2015' }, // EM DASH, HORIZONTAL BAR
    { u'\u00A2', u'\uFFE0' }, // CENT SIGN, FULLWIDTH CENT SIGN
    { u'\u00A3', u'\uFFE1' }, // POUND SIGN, FULLWIDTH POUND SIGN
    { u'\u00AC', u'\uFFE2' }, // NOT SIGN, FULLWIDTH NOT SIGN
};

// How many leading components of path name something on disk.
qsizetype ExistingDepth(const QString &path)
{
    const QStringList parts = QDir::fromNativeSeparators(path).split(u'/');
    for (qsizetype depth = parts.size(); depth > 0; --depth) {
        const QString prefix = parts.mid(0, depth).join(u'/');
        if (!prefix.isEmpty() && QFileInfo::exists(prefix))
            return depth;
    }
    return 0;
}

} // namespace

QString FoldLookAlikes(const QString &text)
{
    QString folded = text;
    for (const auto &[typed, kept] : LookAlikes)
        folded.replace(QChar(typed), QChar(kept));
    return folded;
}

QString FoldLookAlikesInPath(const QString &path)
{
    const QString folded = FoldLookAlikes(path);
    if (folded == path || ExistingDepth(folded) >= ExistingDepth(path))
        return folded;
    return path;
}

std::optional<QString> RefuseLineBreak(const QString &text, const QString &boxLabel)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return std::nullopt;
    return u"「%1」には改行を入れられません。"_s.arg(boxLabel);
}

std::optional<QString> RefuseBackspace(const QString &text, const QString &boxLabel)
{
    if (!text.contains(u'\b'))
        return std::nullopt;
    return u"「%1」には、バックスペース文字を入れられません。"_s.arg(boxLabel);
}

QString BoxTextToRecord(const QString &boxText)
{
    QString text = boxText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QLatin1String("\r\n"));
    return text;
}

QString RecordTextToBox(const QString &recordText)
{
    QString text = recordText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}
