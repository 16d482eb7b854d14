// Bounded text and byte helpers: every fixed buffer of the module is filled through
// these, and every format reader asks a ByteView for its bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvela {

constexpr size_t kPathSize = 260;       // the system's path limit, NUL included
constexpr size_t kTextSize = 128;       // descriptions and extensions
constexpr size_t kCommandLineSize = 808;

// Copies src with its NUL into dst of capacity bytes. When it does not fit, dst is
// left empty and the answer is false: a cut path would name another file.
inline bool CopyText(char* dst, size_t capacity, const char* src) {
  if (capacity == 0) return false;
  size_t n = std::strlen(src);
  if (n >= capacity) {
    dst[0] = '\0';
    return false;
  }
  std::memcpy(dst, src, n + 1);
  return true;
}

// Appends src to the text in dst. When the whole of it does not fit, dst is left as it
// was and the answer is false.
inline bool AppendText(char* dst, size_t capacity, const char* src) {
  size_t have = strnlen(dst, capacity);
  if (have >= capacity) return false;
  size_t n = std::strlen(src);
  if (have + n >= capacity) return false;
  std::memcpy(dst + have, src, n + 1);
  return true;
}

// Copies at most capacity - 1 bytes of src (up to its NUL) and always terminates.
inline size_t CopyTextCut(char* dst, size_t capacity, const char* src) {
  if (capacity == 0) return 0;
  size_t n = strnlen(src, capacity - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
  return n;
}

// Numbers stored in bytes: big-endian in the X68000 formats (MDX, PDX, LZX, MDC) and in
// NSF's magic, little-endian in GYMX. Every byte counts as unsigned and no alignment is
// needed. These read what the caller has made sure is there; ByteView below offers the
// same readers with the bounds checked.
inline uint32_t ReadBE16(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 8) | bytes[1];
}
inline uint32_t ReadBE32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         bytes[3];
}
inline uint32_t ReadLE16(const uint8_t* bytes) {
  return (uint32_t{bytes[1]} << 8) | bytes[0];
}
inline uint32_t ReadLE32(const uint8_t* bytes) {
  return (uint32_t{bytes[3]} << 24) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[1]} << 8) |
         bytes[0];
}

// A read-only window on bytes in memory. Reads outside it fail cleanly.
struct ByteView {
  const uint8_t* data = nullptr;
  size_t size = 0;

  ByteView() = default;
  ByteView(const void* bytes, size_t length)
      : data(static_cast<const uint8_t*>(bytes)), size(length) {}

  bool Has(size_t offset, size_t count) const {
    return offset <= size && count <= size - offset;
  }
  const uint8_t* At(size_t offset, size_t count) const {
    return Has(offset, count) ? data + offset : nullptr;
  }
  bool U8(size_t offset, uint8_t* out) const {
    if (!Has(offset, 1)) return false;
    *out = data[offset];
    return true;
  }
  bool BE16(size_t offset, uint32_t* out) const {
    if (!Has(offset, 2)) return false;
    *out = ReadBE16(data + offset);
    return true;
  }
  bool BE32(size_t offset, uint32_t* out) const {
    if (!Has(offset, 4)) return false;
    *out = ReadBE32(data + offset);
    return true;
  }
  bool LE16(size_t offset, uint32_t* out) const {
    if (!Has(offset, 2)) return false;
    *out = ReadLE16(data + offset);
    return true;
  }
  bool LE32(size_t offset, uint32_t* out) const {
    if (!Has(offset, 4)) return false;
    *out = ReadLE32(data + offset);
    return true;
  }
  // Eight bytes, the first in the lowest bits: a window of bytes a scanner takes apart
  // with masks. One load, where composing it byte by byte may stay eight.
  bool LE64(size_t offset, uint64_t* out) const {
    if (!Has(offset, 8)) return false;
    uint64_t value;
    std::memcpy(&value, data + offset, sizeof value);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap64(value);
#endif
    *out = value;
    return true;
  }
  // The view from offset to the end (empty when offset lies past it).
  ByteView From(size_t offset) const {
    return offset <= size ? ByteView(data + offset, size - offset) : ByteView(data + size, 0);
  }
  // The view from offset on, at most count bytes of it (empty past the end).
  ByteView Slice(size_t offset, size_t count) const {
    ByteView rest = From(offset);
    if (rest.size > count) rest.size = count;
    return rest;
  }
};

}  // namespace orvela
