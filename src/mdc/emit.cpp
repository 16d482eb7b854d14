#include "mdc/emit.h"

#include <cstdint>

#include "formats/mdx_commands.h"

namespace orvela {

int64_t TakePortamentoSlide(MdxWriter* writer, int64_t gate, int64_t* step) {
  const int64_t p = writer->portamentoLength;
  const int64_t a = writer->portamentoAmount;
  *step = (a * 256) / p;
  if (writer->tie && p > gate) {
    writer->portamentoLength = p - gate;
    writer->portamentoAmount = ((p - gate) * a) / p;
    return gate;
  }
  writer->portamentoLength = 0;
  // A length read from a number of 2^31 or more is negative: nothing slides, and the
  // note keeps its own length.
  if (p < 0) return 0;
  return p < gate ? p : gate;
}

namespace {

// a / b (b >= 1), in 32 bits where both fit: a 64-bit division takes several times as
// long, and every modulation flush makes two.
int64_t Quotient(int64_t a, int64_t b) {
  if (a >= INT32_MIN && a <= INT32_MAX && b <= INT32_MAX) {
    return static_cast<int32_t>(a) / static_cast<int32_t>(b);
  }
  return a / b;
}

}  // namespace

void FlushModulation(MdxWriter* writer, ModulationRecord* record) {
  if ((record->setBits & kModulationComplete) != kModulationComplete || record->divisor == 0) {
    return;
  }
  const int64_t amount = record->amount;
  int64_t q = Quotient(amount, record->divisor);
  if (q < 0) q = -q;
  if (q == 0) q = 1;
  int64_t period = record->shape == 0 ? 4 * q : 2 * q;
  int64_t depth = record->shape == 1 ? amount / 256 : Quotient(amount * 256, q);
  // The combined command, and the switch-off behind it when the modulation is off.
  const uint8_t bytes[8] = {static_cast<uint8_t>(record->command), static_cast<uint8_t>(record->shape),
                            static_cast<uint8_t>(period >> 8),     static_cast<uint8_t>(period),
                            static_cast<uint8_t>(depth >> 8),      static_cast<uint8_t>(depth),
                            static_cast<uint8_t>(record->command), kMdxLfoSwitchFirst};  // switched off
  PutBlock(writer, bytes, record->on == 0 ? 8 : 6);
  record->setBits &= ~kModulationComplete;
}

}  // namespace orvela
