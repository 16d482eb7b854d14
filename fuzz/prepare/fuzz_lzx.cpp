// The LZX decoder on arbitrary images: the input as a whole image, and the input as
// the stream behind a valid header and marker, into buffers of the exact size. Each
// decoding must equal the plain item-by-item loop's byte for byte.
#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/lzx.h"
#include "shared/fuzz_check.h"

using orvela::ByteView;

namespace {

// Decodes image into outSize bytes both ways; the fast result must stand inside its
// buffer (a guard byte behind it) and equal the exact one.
void DecodeAndCompare(ByteView image, uint32_t outSize) {
  std::vector<uint8_t> fast(outSize + 1, 0xA5);
  std::vector<uint8_t> exact(outSize + 1, 0x5A);
  orvela::LzxDecode(image, fast.data(), outSize);
  orvela::LzxDecodeExact(image, exact.data(), outSize);
  orvela::fuzz::Check(fast[outSize] == 0xA5 && exact[outSize] == 0x5A);
  orvela::fuzz::Check(std::memcmp(fast.data(), exact.data(), outSize) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteView image(data, size);
  uint32_t announced = orvela::LzxUnpackedSize(image);
  orvela::fuzz::Check(uint64_t{announced} <= 256ull * size);
  if (announced != 0) DecodeAndCompare(image, announced);

  // The same bytes as a stream, with an output size taken from the input.
  std::vector<uint8_t> wrapped(42, 0);
  std::memcpy(&wrapped[4], "LZX ", 4);
  const uint8_t marker[4] = {0x7F, 0xFF, 0xFF, 0x4C};
  std::memcpy(&wrapped[38], marker, 4);
  wrapped.insert(wrapped.end(), data, data + size);
  uint32_t outSize = size >= 2 ? orvela::ReadBE16(data) * 4 : 0;
  DecodeAndCompare(ByteView(wrapped.data(), wrapped.size()), outSize);
  return 0;
}
