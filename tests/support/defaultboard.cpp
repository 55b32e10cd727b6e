/*
 * Fills a fresh record field by field from literals; fields not assigned here keep the values
 * BbsRecord itself starts with.
 */
#include "defaultboard.h"

using namespace Qt::Literals::StringLiterals;

namespace fixtures {

BbsRecord DefaultBoard(const QString &name)
{
    BbsRecord b;
    b.RegisteredName = name;
    b.MakeSerial = u"0"_s;
    b.SerialMode = u"00"_s;
    b.SerialArticleSize = 50;
    b.OutputArticleSize = 25;
    b.SerialByteSize = 100;
    b.OutputByteSize = 50;
    b.SerialNameRule = u"20"_s;
    return b;
}

} // namespace fixtures
