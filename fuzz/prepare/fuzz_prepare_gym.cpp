// GYM preparation on arbitrary files, in memory: the command stream taken out of what
// may be a GYMX file.
#include <cstdint>
#include <cstring>

#include "formats/gymx_data.h"
#include "formats/gymx_layout.h"
#include "shared/fuzz_check.h"

namespace fz = orvela::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvela::ByteView file(data, size);
  uint32_t tag = 0;
  uint32_t announced = 0;
  bool gymx = file.LE32(0, &tag) && tag == orvela::kGymxTag &&
              file.LE32(orvela::kGymxUnpackedSizeOffset, &announced);
  uint32_t length = 0xA5A5A5A5u;
  orvela::HeapBlock stream = orvela::UnpackGymxStream(file, &length);
  // Anything but a whole GYMX header is played as it lies.
  if (!gymx) {
    fz::Check(!stream);
    return 0;
  }
  orvela::ByteView songData = file.From(orvela::kGymxHeaderSize);
  if (announced == 0) {
    // Stored song data are the stream, byte for byte.
    fz::Check(stream && length == songData.size &&
              (length == 0 || std::memcmp(stream.get(), songData.data, length) == 0));
  } else if (stream) {
    // zlib never gives more than the announced size, nor more than deflate can reach.
    fz::Check(length <= announced && length <= orvela::MostInflatedFrom(songData.size));
  }
  return 0;
}
