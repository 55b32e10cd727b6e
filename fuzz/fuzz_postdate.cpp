// ReadPostDateKey on arbitrary article text, with each built-in time keyword or a fuzzed one,
// before or after the body. It never fails: the key is "empty" or built from the text (no longer
// than the text and what the reader adds to it), the same call gives the same key, and so does the
// plain reading of the whole text that the tests compare with. A date the type guess takes for one
// of the later forms is the one the reader reads there.

#include "fuzzsupport.h"

#include <bind/postdate.h>
#include <support/wholetextdate.h>

#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString BuiltInKeywords[] = {
    u"<font size=\"2\">　投稿日："_s,
    u"<i><b>投稿日</b>"_s,
    u"<font size=-1>　投稿日："_s,
    u"<i>"_s,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    const qint16 position = qint16(choice & 0x80 ? 1 : 0);
    QList<QByteArray> parts = fuzz::SplitInput(fuzz::Bytes(data + 1, size - 1), 2);
    QString keyword;
    QString article;
    if ((choice & 0x7f) < 4) {
        keyword = BuiltInKeywords[choice & 0x7f];
        article = Cp932::Decode(fuzz::Bytes(data + 1, size - 1));
    } else {
        keyword = Cp932::Decode(parts.value(0));
        article = Cp932::Decode(parts.value(1));
    }
    const QString key = ReadPostDateKey(article, keyword, position);
    FUZZ_CHECK(!key.isEmpty());
    // What the key adds to the text: a year of four digits (from one, or from the weekday alone),
    // a leading 0 on one-digit month, day, hour and minute, and "00" for missing seconds.
    FUZZ_CHECK(key == QLatin1String(EmptyDateKey) || key.size() <= article.size() + 10);
    FUZZ_CHECK(ReadPostDateKey(article, keyword, position) == key);
    FUZZ_CHECK(WholeTextPostDateKey(article, keyword, position) == key);

    // The type guess counts a date of the later forms at the article's front only where the
    // reader, behind a keyword that ends there, reads that very date. (The keyword must stand
    // nowhere else: behind a later one the reader may read another date.)
    const std::optional<QString> dashed = ReadDashedKeyOfText(article);
    if (dashed && !article.contains(u'\x01'))
        FUZZ_CHECK(ReadPostDateKey(QString(u"\x01"_s + article), u"\x01"_s, 0) == *dashed);
    return 0;
}
