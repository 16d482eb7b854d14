// The GYMX header, read by GYM preparation and by the GYM title and length readers.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvela {

constexpr uint32_t kGymxTag = 0x584D5947;  // "GYMX" read little-endian
constexpr size_t kGymxSongTitleOffset = 4;
constexpr size_t kGymxGameTitleOffset = 36;
constexpr size_t kGymxTitleFieldSize = 32;
constexpr size_t kGymxUnpackedSizeOffset = 424;  // 0: the song data is stored
constexpr size_t kGymxHeaderSize = 428;          // the song data starts here

// Deflate gives at most 258 bytes for two bits of input, 1032 bytes per input byte. An
// announced unpacked size beyond this can never be filled, so it is trusted only up to
// it: the outcome of uncompress stays as it was, and a damaged header cannot make a
// tiny file allocate gigabytes.
constexpr uint64_t MostInflatedFrom(size_t packedBytes) {
  return uint64_t{packedBytes} * 1032u + 1024u;
}

}  // namespace orvela
