// The EUC-JP codec: any bytes decode, and encoding the text gives exactly those bytes back;
// the byte count agrees with the encoder for any text, representable or not.

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::CheckLosslessCodec(CodecFor(TextEncoding::EucJp), data, size);
    return 0;
}
