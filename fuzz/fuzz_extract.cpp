// ExtractArticles on an arbitrary page, with each built-in BBS type or with a type read from
// the input by the type list loader. The first byte chooses: bits 0-2 the type (0-3 built-in,
// anything else a fuzzed type whose type.lst section is the first part of the input), bit 3
// cuts as the output file of a board with or without serial files (bit 4), bit 5
// cuts the page twice, as the output file and then as an input page, so the read-back stop is tried.
// Properties: no crash or sanitizer report, the records are whole (CheckRecords), and cutting with
// the page searched in pieces of one to four characters (bits 6-7) gives the same cut.

#include "fuzzsupport.h"

#include <support/extractarticles.h>

#include <bind/articles.h>
#include <bind/postdate.h>

#include <model/listfiles.h>
#include <model/records.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A record with a key of digits always has text: an empty text would pass for a placeholder
// and be dropped without a word. The placeholder of a stop is the last record; a first article
// that does not open with the division above the first article has empty text and the key
// "empty", which fails the board's bind.
void CheckRecords(const QList<ArticleRecord> &records)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        const ArticleRecord &r = records[i];
        const bool placeholder = r.DateKey.isEmpty();
        const bool readable = !placeholder && r.DateKey != QLatin1String(EmptyDateKey);
        if ((placeholder && (i + 1 != records.size() || !r.Text.isEmpty())) || (readable && r.Text.isEmpty()))
            std::fprintf(stderr, "record %lld of %lld: key \"%s\", text \"%s\"\n", qint64(i),
                qint64(records.size()), qPrintable(r.DateKey),
                qPrintable(r.Text.view().left(300).toString()));
        FUZZ_CHECK(!placeholder || (i + 1 == records.size() && r.Text.isEmpty()));
        FUZZ_CHECK(!readable || !r.Text.isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    const QByteArrayView rest = fuzz::Bytes(data + 1, size - 1);
    const int typeChoice = choice & 7;

    BbsTypeRecord type;
    QString page;
    if (typeChoice < 4) {
        type = fuzz::BuiltInTypes().at(typeChoice + 1);
        page = Cp932::Decode(rest);
    } else {
        const QList<QByteArray> parts = fuzz::SplitInput(rest, 2);
        BbsTypeList fuzzed;
        ReadTypeListText(Cp932::Decode(parts.value(0)), fuzzed);
        if (fuzzed.isEmpty())
            return 0;
        type = fuzzed.at(1);
        if (type.BqCheck.isEmpty()) // the loader's default
            type.BqCheck = u"1"_s;
        page = Cp932::Decode(parts.value(1));
    }
    const QString makeSerial = choice & 0x10 ? u"1"_s : u"0"_s;
    const qint64 weight = Cp932::ByteLength(page);

    // The same cuts with the page searched in pieces of a few characters, which end inside
    // division texts and quotation marks, must give the same records, lead, tail and lines.
    const qsizetype tinyPieces = 1 + ((choice >> 6) & 3);
    BindContext ctx, tinyCtx;
    BoardBindState state, tiny;
    const auto extract = [&](ArticleSource source, int start, int end) {
        const ExtractOutcome outcome
            = ExtractArticles(ctx, state, page, type, makeSerial, source, weight, start, end);
        const ExtractOutcome tinyOutcome = ExtractArticles(tinyCtx, tiny, page, type, makeSerial, source,
            weight, start, end, CodecFor(TextEncoding::Cp932), tinyPieces);
        FUZZ_CHECK(outcome == tinyOutcome);
    };
    if (choice & 0x20) {
        extract(ArticleSource::OutputFile, 5, 50);
        CheckRecords(state.OutputArticles);
        extract(ArticleSource::InputPage, 50, 95);
        CheckRecords(state.NewArticles);
    } else {
        const bool output = choice & 0x08;
        extract(output ? ArticleSource::OutputFile : ArticleSource::InputPage, 5, 95);
        CheckRecords(output ? state.OutputArticles : state.NewArticles);
    }
    FUZZ_CHECK(state.OutputArticles == tiny.OutputArticles);
    FUZZ_CHECK(state.NewArticles == tiny.NewArticles);
    FUZZ_CHECK(state.PageHeader == tiny.PageHeader);
    FUZZ_CHECK(state.PageFooter == tiny.PageFooter);
    FUZZ_CHECK(ctx.ResultLog == tinyCtx.ResultLog);
    return 0;
}
