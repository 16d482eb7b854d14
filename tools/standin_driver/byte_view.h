// The stand-in's own bounded reader of bytes in memory: the area's message (values
// little-endian, as the driver's clients write them) and song files (X68000 numbers,
// big-endian). Kept apart from the module's readers, so that a fault in those is not
// shared by the peer that tests them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvela::standin {

struct ByteView {
  const uint8_t* data = nullptr;
  size_t size = 0;

  ByteView() = default;
  ByteView(const void* bytes, size_t length)
      : data(static_cast<const uint8_t*>(bytes)), size(length) {}

  bool Has(size_t offset, size_t count) const {
    return offset <= size && count <= size - offset;
  }
  // Null when the count bytes at offset are not all inside.
  const uint8_t* At(size_t offset, size_t count) const {
    return Has(offset, count) ? data + offset : nullptr;
  }
  bool LE32(size_t offset, uint32_t* out) const {
    const uint8_t* b = At(offset, 4);
    if (!b) return false;
    *out = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
    return true;
  }
  bool BE16(size_t offset, uint32_t* out) const {
    const uint8_t* b = At(offset, 2);
    if (!b) return false;
    *out = (uint32_t{b[0]} << 8) | b[1];
    return true;
  }
};

}  // namespace orvela::standin
