// Number readers of the X68000 formats (big-endian) and of GYMX (little-endian).
// They take every byte as unsigned and need no alignment; the caller guarantees the
// bytes are there (ByteView offers the checked forms).
#pragma once
#include <cstdint>

namespace orvela {

inline uint32_t ReadBE32(const uint8_t* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}
inline uint32_t ReadBE16(const uint8_t* b) { return (uint32_t{b[0]} << 8) | b[1]; }
inline uint32_t ReadLE32(const uint8_t* b) {
  return (uint32_t{b[3]} << 24) | (uint32_t{b[2]} << 16) | (uint32_t{b[1]} << 8) | b[0];
}

}  // namespace orvela
