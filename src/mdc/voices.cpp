#include "mdc/voices.h"

namespace orvela {

void CopyVoices(MdxWriter* writer, ByteView image, size_t block) {
  uint32_t blockLength = 0;
  uint32_t remaining = 0;
  if (!image.BE32(block, &blockLength) || !image.BE16(block + 4, &remaining)) return;
  uint64_t end = uint64_t{block} + blockLength;
  uint64_t entry = uint64_t{block} + 6;
  while (remaining > 0 && entry < end) {
    if (entry >= image.size || !image.Has(static_cast<size_t>(entry), kMdcVoiceEntryBytes)) return;
    const size_t at = static_cast<size_t>(entry);
    uint32_t length = 0;
    uint8_t high = 0;
    uint8_t low = 0;
    image.BE16(at, &length);
    image.U8(at + 2, &high);
    image.U8(at + 3, &low);
    PutByte(writer, (uint32_t{high} * 128 + low) & 0xFF);
    PutBlock(writer, image.At(at + 4, kMdxVoiceParameters), kMdxVoiceParameters);
    // An entry of length 0 would be read again as its own successor, up to 65535
    // times: it is the last one.
    if (length == 0) return;
    entry += length;
    --remaining;
  }
}

}  // namespace orvela
