#include "mdc/mdc_command.h"

#include <initializer_list>

namespace orvela {

namespace {

// How the operands of each command byte are laid out: fixed bytes first (b, b2), then
// variable-length numbers. Notes (0x00 ... 0x7F) and 0xE7 depend on their first
// operand and are read apart.
struct Layout {
  uint8_t known = 0;  // 0: an error command
  uint8_t fixed = 0;  // operand bytes ahead of the numbers: 0, 1 or 2
  uint8_t nums = 0;   // numbers behind them: 0 or 1
};

struct LayoutTable {
  Layout of[256];
  constexpr void Set(int code, uint8_t fixed, uint8_t nums) { of[code] = Layout{1, fixed, nums}; }
  constexpr LayoutTable() : of() {
    for (int c : {0x86, 0x8E, 0xFF}) Set(c, 0, 0);
    for (int c : {0xA2, 0xA3, 0xA6, 0xAC, 0xAE, 0xC0, 0xC5, 0xC7, 0xE0, 0xE5, 0xEF, 0xE7}) Set(c, 1, 0);
    for (int c : {0x88, 0x89, 0x8A, 0xB0, 0xC2, 0xE8, 0xF0, 0xFE}) Set(c, 2, 0);
    for (int c : {0x80, 0xC1, 0xC4, 0xC6, 0xC9}) Set(c, 0, 1);
    Set(0x81, 1, 1);
    Set(0xB8, 2, 1);
  }
};

constexpr LayoutTable kLayouts;

// Steps over one number from at; false when it runs past end.
inline bool SkipNum(const uint8_t*& at, const uint8_t* end, uint32_t* value) {
  uint32_t result = 0;
  for (;;) {
    if (at == end) return false;
    uint8_t byte = *at++;
    result = result * 128 + (byte & 0x7F);
    if ((byte & 0x80) == 0) break;
  }
  *value = result;
  return true;
}

}  // namespace

bool ReadVarNum(ByteView image, size_t* position, uint32_t* value) {
  if (*position > image.size) return false;
  const uint8_t* at = image.data + *position;
  uint32_t result = 0;
  if (!SkipNum(at, image.data + image.size, &result)) return false;
  *position = static_cast<size_t>(at - image.data);
  if (value) *value = result;
  return true;
}

MdcRead ReadMdcCommand(ByteView image, size_t position, MdcCommand* command) {
  if (position >= image.size) return MdcRead::PastTheEnd;
  const uint8_t* bytes = image.data + position;
  const uint8_t* end = image.data + image.size;
  size_t available = image.size - position;
  uint8_t code = bytes[0];
  command->code = code;
  command->operands = bytes + 1;
  const uint8_t* at = bytes + 1;

  if (code < 0x80) {
    // A note: b >= 0x80 is a short note whose length and gate are b's low seven bits.
    if (available < 2) return MdcRead::PastTheEnd;
    command->b = bytes[1];
    at = bytes + 2;
    if (command->b < 0x80 &&
        !(SkipNum(at, end, &command->num[0]) && SkipNum(at, end, &command->num[1]))) {
      return MdcRead::PastTheEnd;
    }
    command->length = static_cast<size_t>(at - bytes);
    return MdcRead::Command;
  }

  const Layout layout = kLayouts.of[code];
  if (!layout.known) return MdcRead::Error;
  if (available < 1u + layout.fixed) return MdcRead::PastTheEnd;
  if (layout.fixed >= 1) command->b = bytes[1];
  if (layout.fixed == 2) {
    command->b2 = bytes[2];
    command->word = (uint32_t{bytes[1]} << 8) | bytes[2];
  }
  at += layout.fixed;
  if (code == 0xE7 && command->b < 0x80) {
    // b and the four bytes behind it.
    if (available < 6) return MdcRead::PastTheEnd;
    at += 4;
  }
  if (layout.nums != 0 && !SkipNum(at, end, &command->num[0])) return MdcRead::PastTheEnd;
  command->length = static_cast<size_t>(at - bytes);
  return MdcRead::Command;
}

}  // namespace orvela
