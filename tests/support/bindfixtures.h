#pragma once

// Small builders for whole-bind tests: boards, the built-in types and saved pages of each type.

#include "defaultboard.h"
#include "testfiles.h"

#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/records.h>

#include <QString>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace fixtures {

inline BbsTypeList BuiltInTypes()
{
    BbsTypeList types;
    ReadTypeListText(Cp932::Decode(DefaultTypeListFileBytes()), types);
    return types;
}

inline BbsRecord Board(const QString &name, const QString &title, const QString &type,
    const QString &inputDir, const QString &outputFile)
{
    BbsRecord b = DefaultBoard(name);
    b.BbsTitle = title;
    b.BbsType = type;
    b.InputDirName = inputDir;
    b.OutputFileName = outputFile;
    return b;
}

// One article of a board of the named built-in type, posted on 1999/01/<day> at 12:<minute>:00,
// its title between <u> and </u>.
inline QString Article(const QString &type, int day, int minute, const QString &body)
{
    const QString date2 = u"99/01/%1(土)12時%2分00秒"_s.arg(day, 2, 10, QLatin1Char('0')).arg(minute);
    if (type == u"tcup"_s)
        return u"<u>%1</u><font size=\"2\">　投稿日：%2</font><blockquote>%3</blockquote>\n"_s.arg(
            body, date2, body);
    if (type == u"MiniBBS v8"_s)
        return u"<u>%1</u> <i><b>投稿日</b>：%2</i><br>%3\n"_s.arg(body, date2, body);
    if (type == u"わいどねっと"_s)
        return u"<u>%1</u><blockquote>%2</blockquote><i>99/01/%3 (Sat) 12:%4:00</i>\r\n"_s.arg(body, body)
            .arg(day, 2, 10, QLatin1Char('0'))
            .arg(minute, 2, 10, QLatin1Char('0'));
    // "AAA! BBS タイプ A"
    return u"<u>%1</u><font size=-1>　投稿日：%2</font><blockquote><pre>%3</pre></blockquote>\n"_s.arg(
        body, date2, body);
}

// A saved page: header, the articles (newest first as given) between the type's divisions, footer.
inline QString Page(const BbsTypeRecord &type, const QString &title, const QStringList &articles)
{
    QString page = u"<html><head><title>%1</title></head><body>\n<h1>%1</h1>\n"_s.arg(title);
    for (qsizetype i = 0; i < articles.size(); ++i)
        page += (i == 0 ? type.ArticleDivision.value(0) : type.ArticleDivision.value(1)) + articles[i];
    page += type.ArticleDivision.value(2) + u"\n<p>footer</p></body></html>\n"_s;
    return page;
}

} // namespace fixtures
