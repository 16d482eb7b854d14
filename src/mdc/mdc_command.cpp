#include "mdc/mdc_command.h"

namespace orvela {

namespace {

// The position behind count numbers from offset: each ends with its first byte whose
// bit 7 is clear. False when they run past the end of the image.
bool SkipNumbers(ByteView image, size_t* offset, int count) {
  size_t at = *offset;
  while (count > 0) {
    uint8_t byte = 0;
    if (!image.U8(at++, &byte)) return false;
    count -= (byte & 0x80) == 0;
  }
  *offset = at;
  return true;
}

}  // namespace

bool ReadVarNum(ByteView image, size_t* position, uint32_t* value) {
  size_t end = *position;
  if (!SkipNumbers(image, &end, 1)) return false;
  const uint8_t* at = image.data + *position;
  uint32_t result = TakeVarNum(at);
  *position = end;
  if (value) *value = result;
  return true;
}

size_t CheckedMdcCommandLength(ByteView image, size_t offset) {
  uint8_t code = 0;
  if (!image.U8(offset, &code) || code == kMdcEndMarker) return 0;
  // The operand byte picks the row; a one-byte command at the very end of the image
  // has none and needs none.
  uint8_t operand = 0;
  image.U8(offset + 1, &operand);
  const MdcLayout layout = kMdcLayouts.of[operand >> 7][code];
  if (!layout.known || !image.Has(offset, layout.FixedBytes())) return 0;
  size_t end = offset + layout.FixedBytes();
  if (!SkipNumbers(image, &end, layout.numbers)) return 0;
  return end - offset;
}

}  // namespace orvela
