#include "mdc/voices.h"

namespace orvela {

void CopyVoices(MdxWriter* writer, ByteView image, size_t block) {
  uint32_t blockLength = 0;
  uint32_t remaining = 0;
  if (!image.BE32(block, &blockLength) || !image.BE16(block + 4, &remaining)) return;
  uint64_t end = uint64_t{block} + blockLength;
  uint64_t entry = uint64_t{block} + 6;
  while (remaining > 0 && entry < end) {
    const uint8_t* bytes =
        entry < image.size ? image.At(static_cast<size_t>(entry), kMdcVoiceEntryBytes) : nullptr;
    if (!bytes) return;
    PutByte(writer, (uint32_t{bytes[2]} * 128 + bytes[3]) & 0xFF);
    PutBlock(writer, bytes + 4, kMdxVoiceParameters);
    uint32_t length = (uint32_t{bytes[0]} << 8) | bytes[1];
    // An entry of length 0 would be read again as its own successor, up to 65535
    // times: it is the last one.
    if (length == 0) return;
    entry += length;
    --remaining;
  }
}

}  // namespace orvela
