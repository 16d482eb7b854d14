#include "formats/lzx.h"

#include <cstring>

namespace orvela {

namespace {

constexpr uint8_t kTag[4] = {0x4C, 0x5A, 0x58, 0x20};  // "LZX "
constexpr uint8_t kMarker[4] = {0x7F, 0xFF, 0xFF, 0x4C};
constexpr size_t kTagOffset = 4;
constexpr size_t kSizeOffset = 18;
constexpr size_t kHeaderSize = 22;
constexpr size_t kFirstMarkerOffset = 38;

// The most output one byte of a stream can stand for. The best item (a long match
// with its length byte) gives 256 bytes for three data bytes and two flag bits, so
// this leaves a wide margin; a header announcing more is damaged, not packed data,
// and must not make the caller allocate and write a gigabyte for a file of a few bytes.
constexpr uint64_t kMaxOutputPerImageByte = 256;

// The stream begins behind the first marker at an even offset from 38 on; odd offsets
// and offsets below 38 are never tested. 0 when the image holds no marker.
size_t FindStream(ByteView image) {
  for (size_t m = kFirstMarkerOffset; image.Has(m, 4); m += 2) {
    if (std::memcmp(image.data + m, kMarker, 4) == 0) return m + 4;
  }
  return 0;
}

// Copies a match inside out. Byte order matters only where the source overlaps the
// destination; a match at least as far back as it is long is one plain copy.
inline void CopyMatch(uint8_t* dst, size_t distance, size_t length) {
  const uint8_t* src = dst - distance;
  if (distance >= length) {
    std::memcpy(dst, src, length);
  } else if (distance == 1) {
    std::memset(dst, src[0], length);
  } else {
    for (size_t i = 0; i < length; ++i) dst[i] = src[i];
  }
}

// Decodes the stream; answers the number of bytes written. The stream ends at its end
// code, or early at the first thing the image cannot back: a read past the image, an
// item that would grow the output past outSize (the part that fits is kept), or a
// distance reaching before the output's first byte.
size_t DecodeStream(ByteView image, uint8_t* out, size_t outSize) {
  size_t s = FindStream(image);
  if (s == 0) return 0;
  const uint8_t* in = image.data;
  const size_t end = image.size;
  if (s >= end) return 0;

  size_t pos = 0;
  unsigned flags = in[s++];
  unsigned bitsLeft = 8;

  for (;;) {
    if (bitsLeft == 0) {
      if (s >= end) return pos;
      flags = in[s++];
      bitsLeft = 8;
    }
    --bitsLeft;
    bool literal = (flags & 0x80) != 0;
    flags <<= 1;
    if (literal) {
      if (s >= end || pos >= outSize) return pos;
      out[pos++] = in[s++];
      continue;
    }

    // Up to three more flag bits for the match; a new flag byte may stand among them.
    auto takeBit = [&](unsigned* bit) -> bool {
      if (bitsLeft == 0) {
        if (s >= end) return false;
        flags = in[s++];
        bitsLeft = 8;
      }
      --bitsLeft;
      *bit = (flags >> 7) & 1;
      flags = (flags << 1) & 0xFF;
      return true;
    };

    unsigned isLong;
    if (!takeBit(&isLong)) return pos;
    size_t length;
    size_t distance;
    if (!isLong) {
      unsigned x;
      unsigned y;
      if (!takeBit(&x) || !takeBit(&y) || s >= end) return pos;
      length = 2 * x + y + 2;
      distance = 256 - in[s++];
    } else {
      if (end - s < 2) return pos;
      unsigned word = ReadBE16(in + s);
      s += 2;
      distance = 8192 - (word >> 3);
      if ((word & 7) != 0) {
        length = (word & 7) + 2;
      } else {
        if (s >= end) return pos;
        unsigned e = in[s++];
        if (e == 0) return pos;  // the end code
        length = e + 1;
      }
    }
    if (distance > pos) return pos;
    size_t room = outSize - pos;
    if (length > room) {
      CopyMatch(out + pos, distance, room);
      return outSize;
    }
    CopyMatch(out + pos, distance, length);
    pos += length;
  }
}

}  // namespace

uint32_t LzxUnpackedSize(ByteView image) {
  if (!image.Has(0, kHeaderSize)) return 0;
  if (std::memcmp(image.data + kTagOffset, kTag, 4) != 0) return 0;
  uint32_t size = ReadBE32(image.data + kSizeOffset);
  if (uint64_t{size} > kMaxOutputPerImageByte * image.size) return 0;
  return size;
}

void LzxDecode(ByteView image, uint8_t* out, uint32_t outSize) {
  size_t produced = DecodeStream(image, out, outSize);
  // The callers write the announced size whatever the stream gave: what it left
  // unwritten is zero rather than whatever the heap held.
  if (produced < outSize) std::memset(out + produced, 0, outSize - produced);
}

HeapBlock UnpackLzx(ByteView image, uint32_t* size) {
  uint32_t unpackedSize = LzxUnpackedSize(image);
  if (unpackedSize == 0) return nullptr;
  HeapBlock block = AllocateBlock(unpackedSize);
  if (!block) return nullptr;
  LzxDecode(image, block.get(), unpackedSize);
  *size = unpackedSize;
  return block;
}

}  // namespace orvela
