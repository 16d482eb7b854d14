// An LZX encoder for tests and benchmarks only: it writes valid images with every item
// form of the format (literal, short match, long match, long match with a length byte,
// the end code), so that round trips check the decoder beyond hand-made streams.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvela::test {

using Bytes = std::vector<uint8_t>;

// Builds a packed stream item by item. Flag bits go into the current flag byte; a new
// flag byte is reserved at the stream position the moment a bit is needed and the
// previous one is full, so flag bytes fall inside items just as the decoder takes them.
class LzxStreamWriter {
 public:
  void Literal(uint8_t byte);
  // length 2..5, distance 1..256.
  void ShortMatch(unsigned length, unsigned distance);
  // length 3..9, distance 1..8192: the length sits in the low three bits of L.
  void LongMatch(unsigned length, unsigned distance);
  // length 2..256, distance 1..8192: L & 7 = 0 and the length byte E = length - 1.
  void LongMatchWithLengthByte(unsigned length, unsigned distance);
  // The end code: a long item with L & 7 = 0 and E = 0 (H and L as given).
  void End(uint8_t h = 0, uint8_t l = 0);
  // Raw pieces, for streams that break the format on purpose.
  void Bit(bool bit);
  void Byte(uint8_t byte);

  const Bytes& Stream() const { return stream_; }
  // Flag bytes that were taken between the bits of one item.
  size_t FlagBytesInsideItems() const { return flagBytesInsideItems_; }

 private:
  void BeginItem() { itemBits_ = 0; }

  Bytes stream_;
  size_t flagPosition_ = 0;
  int bitsLeft_ = 0;
  int itemBits_ = 0;
  size_t flagBytesInsideItems_ = 0;
};

// The image around a stream: the tag "LZX " at offset 4, unpackedSize big-endian at
// offset 18, filler up to markerOffset, the marker 7F FF FF 4C there, then the stream.
// markerOffset must be at least 22; filler bytes are 0.
Bytes LzxImage(const Bytes& stream, uint32_t unpackedSize, size_t markerOffset = 38);

struct LzxEncodeOptions {
  size_t markerOffset = 38;
  // Greedy search depth per position; larger finds longer matches, more slowly.
  unsigned chainLimit = 32;
};

// How often each item form was chosen, and how many flag bytes fell inside an item.
struct LzxEncodeStats {
  size_t literals = 0;
  size_t shortMatches = 0;
  size_t longMatches = 0;
  size_t lengthByteMatches = 0;
  size_t flagBytesInsideItems = 0;
};

// Packs data into a complete image that unpacks to exactly data.
Bytes LzxEncode(const Bytes& data, const LzxEncodeOptions& options = {},
                LzxEncodeStats* stats = nullptr);

}  // namespace orvela::test
