// Writes the seed corpus of every fuzz target: small pages of the four built-in types, built
// by the same fixtures as the engine's tests (and boards of other markups for the type guess),
// in the input layout each target reads.
// Usage: fuzz_seeds DIR (creates DIR/<target>/seed-N and the dictionary DIR/pages.dict).

#include <support/bindfixtures.h>
#include <support/boardmarkup.h>

#include <model/listfiles.h>
#include <model/textcodec.h>

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

using namespace fixtures;

namespace {

QString g_root;

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

void Seed(const char *target, const QByteArray &bytes)
{
    static QHash<QString, int> counts;
    const QString dir = g_root + u'/' + QLatin1String(target);
    QDir().mkpath(dir);
    const int n = ++counts[QLatin1String(target)];
    WriteFile(dir + u"/seed-%1"_s.arg(n, 3, 10, QLatin1Char('0')), bytes);
}

QByteArray Joined(const QList<QByteArray> &parts) { return parts.join(QByteArray("\0\0", 2)); }

QByteArray Byte(int value) { return QByteArray(1, char(value)); }

QStringList Articles(const QString &type, int newestDay, int count, const QString &prefix)
{
    QStringList articles;
    for (int k = 0; k < count; ++k)
        articles << Article(type, newestDay - k, 10 + k, prefix + QString::number(newestDay - k));
    return articles;
}

// The seeds of one built-in type (typeBits: its number from 0): a page in each codec, an article
// for the date reader, and pages to cut and bind under the targets' choices.
void SeedType(const BbsTypeRecord &type, int typeBits)
{
    const QString name = type.TypeName;
    const QByteArray page = Cp932::Encode(Page(type, u"T"_s, Articles(name, 9, 4, u"a"_s)));
    const QByteArray older = Cp932::Encode(Page(type, u"T"_s, Articles(name, 6, 3, u"b"_s)));
    const QByteArray article = Cp932::Encode(Article(name, 3, 4, u"本文"_s));

    Seed("fuzz_codec", page);
    const QString pageText = Page(type, u"T"_s, Articles(name, 9, 4, u"a"_s));
    Seed("fuzz_eucjp", CodecFor(TextEncoding::EucJp).encode(pageText));
    Seed("fuzz_utf8", CodecFor(TextEncoding::Utf8).encode(pageText));
    Seed("fuzz_postdate", Byte(typeBits | (type.TimePosition ? 0x80 : 0)) + article);
    Seed("fuzz_postdate",
        Byte(4 | (type.TimePosition ? 0x80 : 0)) + Joined({ Cp932::Encode(type.TimeKeyWord), article }));

    Seed("fuzz_extract", Byte(typeBits) + page);
    Seed("fuzz_extract", Byte(typeBits | 0x08 | 0x10) + page);
    Seed("fuzz_extract", Byte(typeBits | 0x20) + page);
    BbsTypeList one;
    one.append(type);
    Seed("fuzz_extract", Byte(4) + Joined({ TypeListFileBytes(one), page }));

    // Pages without a head of their own get one from the harness (bit 5).
    const QByteArray body = page.mid(page.indexOf("<h1>"));
    Seed("fuzz_bind", Byte(typeBits) + Joined({ page, older }));
    Seed("fuzz_bind", Byte(typeBits | 0x04) + Joined({ page, older }));
    Seed("fuzz_bind", Byte(typeBits | 0x08) + Joined({ page, older }));
    Seed("fuzz_bind", Byte(typeBits | 0x0c | 0x20) + Joined({ body, older.mid(older.indexOf("<h1>")) }));
    Seed("fuzz_bind", Byte(typeBits | 0x10 | 0x04) + Joined({ older, page }));
}

// Small boards of every generated markup and date form, two or three pages each.
void SeedTypeGuess()
{
    QList<boards::Markup> markups = boards::BuiltInMarkups();
    markups += boards::UnknownMarkups();
    for (const boards::Markup m : markups) {
        QList<QByteArray> pages;
        for (const QString &page : boards::Pages(m, u"T"_s, m == boards::Markup::Tcup ? 3 : 2, 3, 1))
            pages << Cp932::Encode(page);
        Seed("fuzz_typeguess", Joined(pages));
    }
    for (const boards::DashedForm form : { boards::DashedForm::Seconds, boards::DashedForm::Minutes,
             boards::DashedForm::TAndZone, boards::DashedForm::Dotted }) {
        QList<QByteArray> pages;
        for (const QList<boards::Post> &posts : boards::PagePosts(2, 3, 1))
            pages << Cp932::Encode(boards::DashedDatesPage(form, u"T"_s, posts));
        Seed("fuzz_typeguess", Joined(pages));
    }
}

// Every byte, and texts with the characters each codec treats apart.
void SeedCodecs()
{
    QByteArray allBytes;
    for (int c = 0; c < 256; ++c)
        allBytes += char(c);
    Seed("fuzz_codec", allBytes);
    Seed("fuzz_codec", Cp932::Encode(u"表示・能力・ソフト ｱｲｳ ①②③ 髙﨑"_s));
    Seed("fuzz_eucjp", allBytes);
    Seed("fuzz_eucjp",
        CodecFor(TextEncoding::EucJp).encode(u"表示・能力 ｱｲｳ ①② 丂 髙"_s) + "\x8f\xa2\xb7\xa4<");
    Seed("fuzz_utf8", allBytes);
    Seed("fuzz_utf8",
        QByteArray("\xef\xbb\xbf") + CodecFor(TextEncoding::Utf8).encode(u"表示 〜 😀 ©"_s)
            + "\xef\x9c\x80\xed\xa0\x80\xc0\xaf\xf4\x90\x80\x80\xe3\x81<");
}

// The three list files as the program writes them, then three with broken values and lines.
void SeedListStores()
{
    BbsList boards;
    boards.append(Board(u"甲"_s, u"T"_s, u"tcup"_s, u"/in"_s, u"/out/log.htm"_s));
    boards.append(Board(u"乙"_s, u"U"_s, u"わいどねっと"_s, u"/in2"_s, u"/out/log2.htm"_s));
    boards.at(2).Comment = u"二行の\r\nコメント"_s;
    boards.at(2).PageEncoding = u"EUC-JP"_s;
    Seed("fuzz_liststores",
        Joined({ DefaultSettingsFileBytes(120, 240, u"/home"_s), BbsListFileBytes(boards),
            DefaultTypeListFileBytes() }));
    Seed("fuzz_liststores",
        Joined({ QByteArray("[Settings]\r\nLogHistory=2.5\r\nSerialMode=\r\n"),
            QByteArray("[x]\r\nSerialArticleSize=150abc\r\n["),
            QByteArray("[t]\r\nArticleDivision=<hr>\b\b<hr>\bextra\r\nTimePosition= 3.5 \r") }));
}

// One line of libFuzzer's dictionary: the word's CP932 bytes in quotes, escaped where needed.
QByteArray DictionaryLine(const QString &word)
{
    QByteArray line = "\"";
    for (const char c : Cp932::Encode(word)) {
        const auto u = uchar(c);
        line += u >= 0x20 && u < 0x7f && c != '"' && c != '\\'
            ? QByteArray(1, c)
            : QByteArray("\\x") + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return line + "\"\n";
}

// Words of the pages for libFuzzer's dictionary.
void WriteDictionary(const BbsTypeList &types)
{
    QStringList words = { u"<title>"_s, u"</title>"_s, u"<blockquote>"_s, u"</blockquote>"_s, u"<pre>"_s,
        u"</pre>"_s, u"<i>"_s, u"</i>"_s, u"<b>"_s, u"</b>"_s, u"<font size=-1>"_s, u"\r\n"_s,
        u"99/01/23(土)"_s, u"12時34分56秒"_s, u"1999年1月23日"_s, u"12:34:56"_s, u"(Sat)"_s };
    for (const BbsTypeRecord &type : types) {
        words += type.ArticleDivision;
        words += type.ArticleKeyWord;
        words << type.TimeKeyWord;
    }
    words.removeDuplicates();
    QByteArray dictionary;
    for (const QString &word : std::as_const(words))
        dictionary += DictionaryLine(word);
    WriteFile(g_root + u"/pages.dict"_s, dictionary);
}

// Articles with the dates of later boards, behind a keyword of their own, before and after the body,
// and at the article's front.
void SeedLaterDates()
{
    for (const QString &date : { u"2004-11-01 19:30:00"_s, u"2004-11-01 19:30"_s,
             u"2004-11-01T19:30:00+09:00"_s, u"2004.11.01 19:30"_s }) {
        const QByteArray keyword = Cp932::Encode(u"<span class=\"date\">"_s);
        const QByteArray article
            = Cp932::Encode(QString(u"<span class=\"date\">"_s + date + u"</span><p>本文</p>"_s));
        Seed("fuzz_postdate", Byte(4) + Joined({ keyword, article }));
        Seed(
            "fuzz_postdate", Byte(4 | 0x80) + Joined({ keyword, Cp932::Encode(u"<p>本文</p>"_s) + article }));
        // The date at the article's front, as the type guess reads it.
        Seed("fuzz_postdate",
            Byte(4) + Joined({ keyword, Cp932::Encode(QString(date + u"</span> (10/3 10:00)"_s)) }));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    const BbsTypeList types = BuiltInTypes();
    // Each target numbers its seeds in the order they are made here.
    for (qsizetype t = 1; t <= types.count(); ++t)
        SeedType(types.at(t), int(t - 1));
    SeedLaterDates();
    SeedTypeGuess();
    SeedCodecs();
    SeedListStores();
    WriteDictionary(types);
    return 0;
}
