#include "formats/lzx.h"

#include <cstdint>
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

// Where decoding stands between two items: the stream position, the output produced,
// and the current flag byte with its bits still unused (bit 7 next).
struct Cursor {
  size_t s = 0;
  size_t pos = 0;
  unsigned flags = 0;
  unsigned bitsLeft = 0;
};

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

// Decodes item by item from c, every read and write checked; answers the number of
// bytes written. The stream ends at its end code, or early at the first thing the
// image cannot back: a read past the image, an item that would grow the output past
// outSize (the part that fits is kept), or a distance reaching before the output's
// first byte.
size_t DecodeExact(const uint8_t* in, size_t end, uint8_t* out, size_t outSize, Cursor c) {
  size_t s = c.s;
  size_t pos = c.pos;
  unsigned flags = c.flags;
  unsigned bitsLeft = c.bitsLeft;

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

// The fast loop below runs only while this much input and output lies ahead, so that
// none of its reads and writes needs a check of its own. One pass reads at most 12
// stream bytes (a flag byte, a literal run copied as one 8-byte word of which at most
// 7 bytes count when a match follows, a flag byte inside the match and the match's
// three data bytes) and writes at most 7 + 256 bytes (the literal word, then the
// longest match, copied in whole words that end at most at its 256th byte).
constexpr size_t kInputReserve = 12;
constexpr size_t kOutputReserve = 264;

// Unaligned word moves through memcpy, which compilers turn into plain loads and
// stores. A 32-bit build moves 4 bytes at a time, each word stored before the next is
// loaded, so that a move needs one register and none of the loop's state is spilled.
#if UINTPTR_MAX > 0xFFFFFFFFu
inline void Copy8(uint8_t* dst, const uint8_t* src) {
  uint64_t word;
  std::memcpy(&word, src, 8);
  std::memcpy(dst, &word, 8);
}
inline void Copy16(uint8_t* dst, const uint8_t* src) {
  uint8_t word[16];
  std::memcpy(word, src, 16);
  std::memcpy(dst, word, 16);
}
#else
inline void Copy4(uint8_t* dst, const uint8_t* src) {
  uint32_t word;
  std::memcpy(&word, src, 4);
  std::memcpy(dst, &word, 4);
}
inline void Copy8(uint8_t* dst, const uint8_t* src) {
  Copy4(dst, src);
  Copy4(dst + 4, src + 4);
}
inline void Copy16(uint8_t* dst, const uint8_t* src) {
  Copy8(dst, src);
  Copy8(dst + 8, src + 8);
}
#endif

// Matches with room behind them for their last words. A word reads only bytes that
// stand before the word it writes when the distance is at least the word's size, so
// the copy's result is the byte-by-byte one; nearer matches go byte by byte.

// Up to 9 bytes (the short match and the long one without a length byte): one or two
// words and no loop.
inline void CopyShortMatch(uint8_t* dst, size_t distance, size_t length) {
  const uint8_t* src = dst - distance;
  if (distance >= 16) {
    Copy16(dst, src);
  } else if (distance >= 8) {
    Copy8(dst, src);
    Copy8(dst + 8, src + 8);
  } else {
    for (size_t i = 0; i < length; ++i) dst[i] = src[i];
  }
}

// Up to 256 bytes (the long match with its length byte).
inline void CopyLongMatch(uint8_t* dst, size_t distance, size_t length) {
  const uint8_t* src = dst - distance;
  if (distance >= 16) {
    for (size_t i = 0; i < length; i += 16) Copy16(dst + i, src + i);
  } else if (distance >= 8) {
    for (size_t i = 0; i < length; i += 8) Copy8(dst + i, src + i);
  } else {
    for (size_t i = 0; i < length; ++i) dst[i] = src[i];
  }
}

// The 8 bytes from src on copied to dst, as the word they make in a 64-bit build.
inline uint64_t CopyLiterals(uint8_t* dst, const uint8_t* src) {
#if UINTPTR_MAX > 0xFFFFFFFFu
  uint64_t word;
  std::memcpy(&word, src, 8);
  std::memcpy(dst, &word, 8);
  return word;
#else
  Copy8(dst, src);
  return 0;
#endif
}

// Byte i of word, the 8 bytes read from at - i: the byte at at. A 64-bit build takes it
// out of the word, since loading it would put a load between one item's flag bits and
// the next one's; a 32-bit build has no 64-bit shift to spare and loads it.
inline uint32_t NextByte(uint64_t word, unsigned i, const uint8_t* at) {
#if UINTPTR_MAX > 0xFFFFFFFFu && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  (void)at;
  return static_cast<uint32_t>(word >> (8 * i)) & 0xFF;
#else
  (void)word;
  (void)i;
  return *at;
#endif
}

inline unsigned LeadingZeros(uint32_t x) { return static_cast<unsigned>(__builtin_clz(x)); }

// Decodes from *c while the reserves hold. Flag bits stand at the top of a 32-bit word
// with zeros below them, so a run of literals is the count of its leading ones and the
// bits of a match are read off at once, a flag byte taken inside the match included.
// Answers true when the stream stopped (its end code or a distance before the output's
// start), with the bytes written in c->pos; false when the exact loop is to go on from
// *c.
bool DecodeFast(const uint8_t* in, size_t end, uint8_t* out, size_t outSize, Cursor* c) {
  if (end < kInputReserve || outSize < kOutputReserve) return false;
  // Pointers rather than offsets: the 32-bit build has registers for little more than
  // the loop's own state.
  const uint8_t* ip = in + c->s;
  const uint8_t* const ipLimit = in + (end - kInputReserve);
  uint8_t* op = out + c->pos;
  uint8_t* const opLimit = out + (outSize - kOutputReserve);
  unsigned bits = c->bitsLeft;
  uint32_t flags = bits == 0 ? 0 : ((c->flags << 24) & ~(0xFFFFFFFFu >> bits));
  bool stopped = false;

  while (ip <= ipLimit && op <= opLimit) {
    if (bits == 0) {
      flags = uint32_t{*ip++} << 24;
      bits = 8;
    }
    // Literals up to the first 0 bit or the end of the flag byte (~flags has ones
    // below the flag bits, so the count stops there).
    unsigned run = LeadingZeros(~flags);
    uint64_t ahead = CopyLiterals(op, ip);
    ip += run;
    op += run;
    bits -= run;
    flags <<= run;
    if (bits == 0) continue;

    // A match: its 0 bit stands on top. It needs one more bit when long, three when
    // short; when fewer are left, the next flag byte stands at ip, ahead of its data.
    uint32_t next = NextByte(ahead, run, ip);
    uint32_t ext = flags | (next << (24 - bits));
    bool isLong = (ext & 0x40000000u) != 0;
#if UINTPTR_MAX > 0xFFFFFFFFu
    // The flag state after either form worked out from the bit count alone, so that
    // the form's bit only chooses between the two; the 32-bit build has not the
    // registers for both and works out the one it needs.
    unsigned longRefill = bits < 2 ? 1 : 0;
    unsigned shortRefill = bits < 4 ? 1 : 0;
    unsigned longBits = bits + 8 * longRefill - 2;
    unsigned shortBits = bits + 8 * shortRefill - 4;
    uint32_t longFlags = (ext << 2) & ~(0xFFFFFFFFu >> longBits);
    uint32_t shortFlags = (ext << 4) & ~(0xFFFFFFFFu >> shortBits);
    ip += isLong ? longRefill : shortRefill;
    bits = isLong ? longBits : shortBits;
    flags = isLong ? longFlags : shortFlags;
#else
    unsigned used = isLong ? 2 : 4;
    unsigned refill = used > bits ? 1 : 0;
    ip += refill;
    bits = bits + 8 * refill - used;
    flags = (ext << used) & ~(0xFFFFFFFFu >> bits);
#endif

    size_t length;
    size_t distance;
    if (!isLong) {
      length = 2 + ((ext >> 28) & 3);
      distance = 256 - ip[0];
      ip += 1;
    } else {
      unsigned word = ReadBE16(ip);
      ip += 2;
      distance = 8192 - (word >> 3);
      length = (word & 7) + 2;
      if ((word & 7) == 0) {
        unsigned e = *ip++;
        if (e == 0 || distance > static_cast<size_t>(op - out)) {
          stopped = true;  // the end code, or a distance before the output's start
          break;
        }
        length = e + 1;
        CopyLongMatch(op, distance, length);
        op += length;
        continue;
      }
    }
    if (distance > static_cast<size_t>(op - out)) {
      stopped = true;
      break;
    }
    CopyShortMatch(op, distance, length);
    op += length;
  }
  c->s = static_cast<size_t>(ip - in);
  c->pos = static_cast<size_t>(op - out);
  c->flags = flags >> 24;
  c->bitsLeft = bits;
  return stopped;
}

size_t DecodeStream(ByteView image, uint8_t* out, size_t outSize, bool fast) {
  size_t s = FindStream(image);
  if (s == 0) return 0;
  if (s >= image.size) return 0;
  Cursor c;
  c.flags = image.data[s];
  c.s = s + 1;
  c.bitsLeft = 8;
  if (fast && DecodeFast(image.data, image.size, out, outSize, &c)) return c.pos;
  return DecodeExact(image.data, image.size, out, outSize, c);
}

void Decode(ByteView image, uint8_t* out, uint32_t outSize, bool fast) {
  size_t produced = DecodeStream(image, out, outSize, fast);
  // The callers write the announced size whatever the stream gave: what it left
  // unwritten is zero rather than whatever the heap held.
  if (produced < outSize) std::memset(out + produced, 0, outSize - produced);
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
  Decode(image, out, outSize, true);
}

void LzxDecodeExact(ByteView image, uint8_t* out, uint32_t outSize) {
  Decode(image, out, outSize, false);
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
