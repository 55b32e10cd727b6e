// GuessBbsType and DetectBbsType on up to three arbitrary pages (parts of the input).
// Properties: no crash or sanitizer report, and a proposed type is one a bind can use as it
// stands: three divisions and at least one keyword, none empty; a date keyword of one line; it
// comes back whole from type.lst; and it fits the pages it was guessed from.

#include "fuzzsupport.h"

#include <guess/typedetect.h>
#include <guess/typeguess.h>

#include <model/listfiles.h>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList pages;
    for (const QByteArray &part : fuzz::SplitInput(fuzz::Bytes(data, size), 3))
        pages << Cp932::Decode(part);
    const BbsTypeDetection detection = DetectBbsType(pages, fuzz::BuiltInTypes());
    FUZZ_CHECK(detection.fits.size() == fuzz::BuiltInTypes().count());

    BbsTypeGuess guess = GuessBbsType(pages);
    // Nothing proposed says why; a proposal has nothing in its way.
    FUZZ_CHECK((guess.shortfall == GuessShortfall::None) == guess.type.has_value());
    if (!guess.type)
        return 0;
    BbsTypeRecord &type = *guess.type;
    FUZZ_CHECK(type.ArticleDivision.size() == 3);
    for (const QString &division : std::as_const(type.ArticleDivision))
        FUZZ_CHECK(!division.isEmpty());
    FUZZ_CHECK(!type.ArticleKeyWord.isEmpty());
    for (const QString &keyWord : std::as_const(type.ArticleKeyWord))
        FUZZ_CHECK(!keyWord.isEmpty());
    FUZZ_CHECK(!type.TimeKeyWord.isEmpty() && !type.TimeKeyWord.contains(u'\r')
        && !type.TimeKeyWord.contains(u'\n'));
    FUZZ_CHECK(guess.fit.fits());

    type.TypeName = u"guess"_s;
    BbsTypeList written;
    written.append(type);
    BbsTypeList read;
    ReadTypeListText(Cp932::Decode(TypeListFileBytes(written)), read);
    FUZZ_CHECK(read.count() == 1 && read.at(1) == type);
    FUZZ_CHECK(ScoreBbsType(pages, read.at(1)).fits());
    return 0;
}
