#include "textchecks.h"

#include <model/cp932.h>

using namespace Qt::Literals::StringLiterals;

std::optional<QString> RefuseUnstorable(const QString &text, const QString &boxLabel)
{
    // The codec is lossless for what CP932 can hold, so a round trip changes only the rest.
    if (Cp932::decode(Cp932::encode(text)) == text)
        return std::nullopt;
    return u"「%1」に、保存できない文字（Shift-JIS にない文字）が含まれています。\r\n"
           "その文字を取り除くか、別の文字に置き換えてください。"_s.arg(boxLabel);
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
