// MdcShapedInput: written in one pass straight into the file, since fuzzing shapes every
// other input this way. The file is the one MdcFile would write for the same choices,
// with the same command bytes MdcStream would put (tests and stored corpora rely on it).
#include <algorithm>

#include "support/mdc_builder.h"
#include "support/not_fuzzed.h"

namespace orvela::test {

namespace {

constexpr size_t kHeaderSize = 64;
constexpr size_t kMaxCommands = 48;

// Reads choices from the fuzz bytes; once they run out every choice is 0.
class FuzzChoices {
 public:
  ORVELA_NOT_FUZZED FuzzChoices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  ORVELA_NOT_FUZZED uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  ORVELA_NOT_FUZZED uint32_t Below(uint32_t n) { return n ? Byte() % n : 0; }
  ORVELA_NOT_FUZZED bool Empty() const { return at_ >= size_; }
  const uint8_t* Rest() const { return data_ + at_; }
  size_t RestSize() const { return size_ - at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

ORVELA_NOT_FUZZED void Put(Bytes& out, uint8_t a) { out.push_back(a); }
ORVELA_NOT_FUZZED void Put(Bytes& out, uint8_t a, uint8_t b) {
  out.push_back(a);
  out.push_back(b);
}
ORVELA_NOT_FUZZED void Put(Bytes& out, uint8_t a, uint8_t b, uint8_t c) {
  out.push_back(a);
  out.push_back(b);
  out.push_back(c);
}
ORVELA_NOT_FUZZED void PutWord(Bytes& out, uint8_t code, uint16_t word) {
  Put(out, code, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word));
}

// As VarNum: 7 bits per byte, high group first, in its shortest form.
ORVELA_NOT_FUZZED void PutVarNum(Bytes& out, uint32_t value) {
  int groups = 1;
  while (groups < 5 && (value >> (7 * groups)) != 0) ++groups;
  for (int g = groups - 1; g > 0; --g) out.push_back(static_cast<uint8_t>(0x80 | ((value >> (7 * g)) & 0x7F)));
  out.push_back(static_cast<uint8_t>(value & 0x7F));
}

ORVELA_NOT_FUZZED void PutBE32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

// One stream of commands from the whole byte range, with loop words that hit or miss.
ORVELA_NOT_FUZZED void PutShapedStream(FuzzChoices& f, Bytes& out) {
  const size_t base = out.size();
  size_t starts[kMaxCommands];
  size_t started = 0;
  const size_t commands = f.Below(kMaxCommands);
  for (size_t i = 0; i < commands && !f.Empty(); ++i) {
    starts[started++] = out.size() - base;
    // Operands are taken one by one: the order of a call's arguments is unspecified.
    const uint8_t a = f.Byte();
    const uint8_t b = f.Byte();
    const uint8_t c = f.Byte();
    const uint8_t d = f.Byte();
    const uint16_t word = static_cast<uint16_t>(b << 8 | c);
    switch (a % 12) {
      case 0: {  // note with volume, length and gate
        Put(out, b & 0x7F, c & 0x7F);
        PutVarNum(out, d * 5u);
        PutVarNum(out, f.Byte() * 5u);
        break;
      }
      case 1:  // the two-byte note
        Put(out, b & 0x7F, static_cast<uint8_t>(0x80 | (c & 0x7F)));
        break;
      case 2:  // rest
        Put(out, 0x80);
        PutVarNum(out, b * 3u);
        break;
      case 3:  // tie
        Put(out, 0x86);
        break;
      case 4:  // repeat start
        Put(out, 0x88, b, 0x00);
        break;
      case 5:  // repeat escape
        Put(out, 0x8A, 0x00, 0x00);
        break;
      case 6:  // repeat end
        Put(out, 0x89, 0x00, 0x00);
        break;
      case 7:  // portamento
        PutWord(out, 0xB8, word);
        PutVarNum(out, d);
        break;
      case 8:  // modulation A: shape, divisor, 16-bit amount
        Put(out, 0xC0, d & 0x7F, 0xC1);
        PutVarNum(out, b % 4);
        PutWord(out, 0xC2, word);
        break;
      case 9:  // modulation B: shape, divisor, 8-bit amount
        Put(out, 0xC5, d & 0x7F, 0xC6);
        PutVarNum(out, b % 4);
        Put(out, 0xC7, c);
        break;
      case 10:  // LFO delay pair
        Put(out, 0xC4, b & 0x7F);
        Put(out, 0xC9, c & 0x7F);
        break;
      default:  // any command byte with two operand bytes, errors included
        Put(out, static_cast<uint8_t>(0x80 | b), c, d);
        break;
    }
  }
  switch (f.Below(4)) {
    case 0:
      PutWord(out, 0xFE, 0);
      break;
    case 1: {
      // A word w leads to (marker + 3) - (65536 - w).
      const size_t target = started == 0 ? 0 : starts[f.Below(static_cast<uint32_t>(started))];
      const size_t behind = out.size() - base + 3;
      PutWord(out, 0xFE, static_cast<uint16_t>(65536 - (behind - target)));
      break;
    }
    case 2: {
      const uint8_t high = f.Byte();
      PutWord(out, 0xFE, static_cast<uint16_t>(high << 8 | f.Byte()));
      break;
    }
    default:
      break;  // no end marker: the stream runs into what follows
  }
}

// Builds the file in out (emptied first).
ORVELA_NOT_FUZZED void PutShapedInput(const uint8_t* data, size_t size, Bytes& out) {
  FuzzChoices f(data, size);
  out.assign(kHeaderSize, 0);
  out[0] = 'M';
  out[1] = 'D';
  out[2] = 'C';
  out[3] = 0x1A;
  uint32_t title = 0;
  uint32_t pdxName = 0;
  uint32_t voices = 0;

  const bool hasTitle = f.Below(4) != 0;
  if (hasTitle) title = static_cast<uint32_t>(out.size());
  for (size_t n = f.Below(8); n > 0; --n) {
    const uint8_t b = f.Byte();
    if (hasTitle) out.push_back(b);
  }
  if (hasTitle) out.push_back(0x1A);
  const bool hasPdxName = f.Below(3) == 0;
  if (hasPdxName) pdxName = static_cast<uint32_t>(out.size());
  for (size_t n = f.Below(6); n > 0; --n) {
    const uint8_t letter = static_cast<uint8_t>('a' + f.Below(26));
    if (hasPdxName) out.push_back(letter);
  }
  if (hasPdxName) out.push_back(0x00);

  static const uint8_t kChannels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  const uint32_t trackTable = static_cast<uint32_t>(out.size());
  const size_t tracks = f.Below(20);
  Put(out, static_cast<uint8_t>(tracks >> 8), static_cast<uint8_t>(tracks));
  const size_t entries = out.size();
  out.resize(entries + 8 * tracks, 0);
  for (size_t j = 0; j < tracks; ++j) {
    out[entries + 8 * j + 5] = kChannels[f.Below(sizeof kChannels)];
    PutBE32(&out[entries + 8 * j], static_cast<uint32_t>(out.size()) - trackTable);
    PutShapedStream(f, out);
  }

  // The voice block: taken from the choices whether or not the file gets it.
  const bool hasVoices = f.Below(2) == 0;
  const size_t block = out.size();
  if (hasVoices) {
    voices = static_cast<uint32_t>(block);
    out.resize(block + 6, 0);
  }
  const size_t entryCount = f.Below(4);
  for (size_t n = entryCount; n > 0; --n) {
    const uint8_t high = f.Byte();
    const uint8_t low = f.Byte();
    const bool odd = f.Below(3) == 0;
    const uint16_t entryLength = static_cast<uint16_t>(odd ? f.Byte() : 30);
    if (!hasVoices) continue;
    // No parameters: the entry's bytes behind its first four stay zero.
    const size_t entry = out.size();
    out.resize(entry + std::max<size_t>(entryLength, 30), 0);
    out[entry] = static_cast<uint8_t>(entryLength >> 8);
    out[entry + 1] = static_cast<uint8_t>(entryLength);
    out[entry + 2] = high;
    out[entry + 3] = low;
  }
  int count = static_cast<int>(entryCount);
  int64_t blockLength = -1;
  if (f.Below(4) == 0) count = f.Byte();
  if (f.Below(4) == 0) blockLength = f.Byte();
  if (hasVoices) {
    if (blockLength < 0) blockLength = static_cast<int64_t>(out.size() - block);
    PutBE32(&out[block], static_cast<uint32_t>(blockLength));
    out[block + 4] = static_cast<uint8_t>(count >> 8);
    out[block + 5] = static_cast<uint8_t>(count);
  }
  PutBE32(&out[16], trackTable);
  PutBE32(&out[20], title);
  PutBE32(&out[24], voices);
  PutBE32(&out[28], pdxName);

  // Now and then a header offset or a stream offset goes wild, or the file is cut.
  for (size_t n = f.Below(3); n > 0; --n) {
    uint32_t value = f.Byte();
    value <<= 8 * f.Below(4);
    PutBE32(&out[16 + 4 * f.Below(4)], value);
  }
  if (f.Below(4) == 0 && tracks != 0) {
    const size_t entry = trackTable + 2 + 8 * f.Below(static_cast<uint32_t>(tracks));
    uint32_t value = f.Byte();
    value <<= 8 * f.Below(4);
    PutBE32(&out[entry], value);
  }
  if (f.Below(4) == 0) out.resize(out.size() - std::min<size_t>(out.size(), f.Byte()));
  // What is left of the input follows the song as it is.
  out.insert(out.end(), f.Rest(), f.Rest() + f.RestSize());
}

}  // namespace

ORVELA_NOT_FUZZED Bytes MdcShapedInput(const uint8_t* data, size_t size) {
  // Built in a buffer kept from call to call, then handed out as a block of exactly
  // its size, so that a read past the file's end still meets the end of a heap block.
  thread_local Bytes scratch;
  PutShapedInput(data, size, scratch);
  return Bytes(scratch.begin(), scratch.end());
}

}  // namespace orvela::test
