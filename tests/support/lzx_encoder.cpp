/*
 * Packs bytes into an LZX image that a decoder under test can unpack. LzxEncode walks the data
 * once: Matcher proposes an earlier occurrence for the current position, LzxStreamWriter writes it
 * as a match or else a literal, and the positions covered are then inserted for later searches.
 * The writer mixes flag bits and data bytes in one stream, so its calls must come in exactly the
 * order in which a decoder reads. LzxImage finally puts the header and marker in front of the
 * finished stream.
 */
#include "support/lzx_encoder.h"

#include <stdexcept>

namespace orvela::test {

namespace {
constexpr unsigned kShortMaxDistance = 256;
constexpr unsigned kLongMaxDistance = 8192;
constexpr unsigned kMaxLength = 256;

void Require(bool ok, const char* what) {
  if (!ok) throw std::invalid_argument(what);
}
}  // namespace

void LzxStreamWriter::Bit(bool bit) {
  if (bitsLeft_ == 0) {
    // The decoder takes a new flag byte exactly here: at the stream position the
    // moment it needs a bit, which may be between an item's bits and its data bytes.
    flagPosition_ = stream_.size();
    // The byte is reserved as 0 and filled in later through its index, as data bytes may follow it
    // before its eight bits are used up.
    stream_.push_back(0);
    bitsLeft_ = 8;
    // After seven literals one bit is left. A short match puts its first bit there and its other
    // three into a new flag byte, which is counted here.
    if (itemBits_ > 0) ++flagBytesInsideItems_;
  }
  ++itemBits_;
  --bitsLeft_;
  // Bits fill from the top: the first one after a new flag byte sets 0x80, the eighth 0x01.
  if (bit) stream_[flagPosition_] |= static_cast<uint8_t>(1u << bitsLeft_);
}

void LzxStreamWriter::Byte(uint8_t byte) { stream_.push_back(byte); }

void LzxStreamWriter::Literal(uint8_t byte) {
  BeginItem();
  Bit(true);
  Byte(byte);
}

void LzxStreamWriter::ShortMatch(unsigned length, unsigned distance) {
  BeginItem();
  Require(length >= 2 && length <= 5, "short match length");
  Require(distance >= 1 && distance <= kShortMaxDistance, "short match distance");
  // Lengths 2 to 5 become 0 to 3 and fit two bits. The distance is stored as 256 - distance, so 1
  // gives 0xFF and 256 gives 0.
  unsigned code = length - 2;
  Bit(false);
  Bit(false);
  Bit((code & 2) != 0);
  Bit((code & 1) != 0);
  Byte(static_cast<uint8_t>(kShortMaxDistance - distance));
}

void LzxStreamWriter::LongMatch(unsigned length, unsigned distance) {
  BeginItem();
  Require(length >= 3 && length <= 9, "long match length");
  Require(distance >= 1 && distance <= kLongMaxDistance, "long match distance");
  // The upper 13 bits hold 8192 - distance, the lower three length - 2, which is 1 to 7 here.
  // Length 3 at distance 1 gives 0xFFF9.
  unsigned word = ((kLongMaxDistance - distance) << 3) | (length - 2);
  Bit(false);
  Bit(true);
  Byte(static_cast<uint8_t>(word >> 8));
  Byte(static_cast<uint8_t>(word));
}

void LzxStreamWriter::LongMatchWithLengthByte(unsigned length, unsigned distance) {
  BeginItem();
  Require(length >= 2 && length <= kMaxLength, "long match length byte");
  Require(distance >= 1 && distance <= kLongMaxDistance, "long match distance");
  // The low three bits stay 0, which LongMatch never writes, and so announce the length byte.
  // Length 10 at distance 8192 gives 00 00 09.
  unsigned word = (kLongMaxDistance - distance) << 3;
  Bit(false);
  Bit(true);
  Byte(static_cast<uint8_t>(word >> 8));
  Byte(static_cast<uint8_t>(word));
  Byte(static_cast<uint8_t>(length - 1));
}

void LzxStreamWriter::End(uint8_t h, uint8_t l) {
  BeginItem();
  Bit(false);
  Bit(true);
  Byte(h);
  // Clearing the low three bits selects the form with a length byte. The 0 that follows marks the
  // end, as a real match writes at least 1 there.
  Byte(static_cast<uint8_t>(l & ~7u));
  Byte(0);
}

Bytes LzxImage(const Bytes& stream, uint32_t unpackedSize, size_t markerOffset) {
  // The size field ends at byte 21, so a marker placed earlier would overlap it.
  Require(markerOffset >= 22, "marker offset");
  Bytes image(markerOffset, 0);
  const uint8_t tag[4] = {0x4C, 0x5A, 0x58, 0x20};
  for (int i = 0; i < 4; ++i) image[4 + i] = tag[i];
  image[18] = static_cast<uint8_t>(unpackedSize >> 24);
  image[19] = static_cast<uint8_t>(unpackedSize >> 16);
  image[20] = static_cast<uint8_t>(unpackedSize >> 8);
  image[21] = static_cast<uint8_t>(unpackedSize);
  const uint8_t marker[4] = {0x7F, 0xFF, 0xFF, 0x4C};
  image.insert(image.end(), marker, marker + 4);
  image.insert(image.end(), stream.begin(), stream.end());
  return image;
}

namespace {

constexpr unsigned kHashBits = 15;

unsigned Hash3(const uint8_t* p) {
  uint32_t v = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  // The product wraps at 32 bits and its top 15 bits index head_. Different triples may share a
  // slot, which costs search steps but no correctness, as Find compares the bytes themselves.
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Greedy matching over hash chains of three-byte prefixes, plus the most recent
// occurrence of each two-byte prefix for the short matches of length 2.
class Matcher {
 public:
  // Keeps a reference, so data must outlive the matcher. In all three tables -1 means no position.
  Matcher(const Bytes& data, unsigned chainLimit)
      : data_(data), chainLimit_(chainLimit), head_(size_t{1} << kHashBits, -1),
        prev_(data.size(), -1), pair_(65536, -1) {}

  // Positions must arrive in ascending order: each chain then runs from newest to oldest, which
  // Find relies on. The last positions lack the following bytes for a pair or triple and are left
  // out of that table.
  void Insert(size_t i) {
    const size_t n = data_.size();
    if (i + 1 < n) {
      unsigned key = (unsigned{data_[i]} << 8) | data_[i + 1];
      pair_[key] = static_cast<long>(i);
    }
    if (i + 2 < n) {
      unsigned h = Hash3(&data_[i]);
      prev_[i] = head_[h];
      head_[h] = static_cast<long>(i);
    }
  }

  // Longest match at i (ties: the nearest); length 0 when there is none worth taking.
  void Find(size_t i, unsigned* length, unsigned* distance) const {
    const size_t n = data_.size();
    *length = 0;
    *distance = 0;
    size_t maxLength = n - i < kMaxLength ? n - i : kMaxLength;
    if (maxLength >= 3) {
      long candidate = head_[Hash3(&data_[i])];
      unsigned steps = 0;
      while (candidate >= 0 && steps++ < chainLimit_) {
        size_t c = static_cast<size_t>(candidate);
        // Older entries lie only farther away, so the first one out of range ends the search.
        if (i - c > kLongMaxDistance) break;
        // The comparison may run past i into the bytes being matched. In "aaaaa" position 1
        // matches position 0 with length 4 at distance 1, which a decoder repeats by copying byte
        // by byte.
        size_t l = 0;
        while (l < maxLength && data_[c + l] == data_[i + l]) ++l;
        if (l > *length) {
          *length = static_cast<unsigned>(l);
          *distance = static_cast<unsigned>(i - c);
          if (l == maxLength) break;
        }
        candidate = prev_[c];
      }
    }
    // A colliding chain entry can leave a length below 3. It is dropped, because length 2 is worth
    // taking only within reach of the short form.
    if (*length < 3 && maxLength >= 2) {
      *length = 0;
      long c = pair_[(unsigned{data_[i]} << 8) | data_[i + 1]];
      if (c >= 0 && i - static_cast<size_t>(c) <= kShortMaxDistance) {
        *length = 2;
        *distance = static_cast<unsigned>(i - static_cast<size_t>(c));
      }
    }
  }

 private:
  const Bytes& data_;
  unsigned chainLimit_;
  std::vector<long> head_;
  std::vector<long> prev_;
  std::vector<long> pair_;
};

}  // namespace

Bytes LzxEncode(const Bytes& data, const LzxEncodeOptions& options, LzxEncodeStats* stats) {
  LzxEncodeStats counts;
  Require(data.size() <= 0xFFFFFFFFu, "data size");
  LzxStreamWriter writer;
  Matcher matcher(data, options.chainLimit == 0 ? 1 : options.chainLimit);
  size_t i = 0;
  while (i < data.size()) {
    unsigned length = 0;
    unsigned distance = 0;
    matcher.Find(i, &length, &distance);
    if (length == 0) {
      writer.Literal(data[i]);
      ++counts.literals;
      matcher.Insert(i);
      ++i;
      continue;
    }
    // The cheapest form that holds the match: the short one for near and short
    // matches, the long one with the length in L up to 9, the length byte beyond.
    if (length <= 5 && distance <= kShortMaxDistance) {
      writer.ShortMatch(length, distance);
      ++counts.shortMatches;
    } else if (length <= 9) {
      // Length 2 never gets here, as Find reports it only for distances up to 256, which the short
      // form takes.
      writer.LongMatch(length, distance);
      ++counts.longMatches;
    } else {
      writer.LongMatchWithLengthByte(length, distance);
      ++counts.lengthByteMatches;
    }
    // Inserts every covered position, not just the first, so that later matches can start inside
    // this one. It follows Find, or a position would match itself at distance 0.
    for (unsigned k = 0; k < length; ++k) matcher.Insert(i + k);
    i += length;
  }
  writer.End();
  // Read after End, whose own two bits may also need a new flag byte.
  counts.flagBytesInsideItems = writer.FlagBytesInsideItems();
  if (stats) *stats = counts;
  return LzxImage(writer.Stream(), static_cast<uint32_t>(data.size()), options.markerOffset);
}

}  // namespace orvela::test
