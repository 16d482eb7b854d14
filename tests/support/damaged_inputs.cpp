/*
 * Builds labelled, damaged copies of a valid byte image, and buffers that reveal a write past
 * their end. The generators leave the valid bytes untouched: they copy them, spoil the copy and
 * record the change in its name, so that a failing case can be rebuilt from the message.
 * OffsetsPastTheEnd works out boundary values for each field and passes them to FieldValues, which
 * writes them through SetField. GuardedBuffer is separate: a reader fills it first, and its checks
 * are asked afterwards.
 */
#include "support/damaged_inputs.h"

#include <cstring>
#include <stdexcept>

#include "support/fixture_random.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVELA_HEAP_RED_ZONES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVELA_HEAP_RED_ZONES 1
#endif
#endif

namespace orvela::test {

namespace {

// ByteFlips with seed 0 starts from here: the same damage for the same seed on every build.
constexpr uint32_t kZeroSeedFlips = 0x2545F491u;

uint32_t FieldLimit(const OffsetField& field) {
  return field.width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

#ifdef ORVELA_HEAP_RED_ZONES
// The allocation then ends exactly at size, so the first byte behind it already belongs to the red
// zone. Intact has nothing to compare and answers true.
constexpr size_t kGuardBytes = 0;
#else
constexpr size_t kGuardBytes = 64;
#endif
constexpr uint8_t kGuardByte = 0xA5;

}  // namespace

void Append(DamagedInputs& to, DamagedInputs more) {
  for (auto& input : more) to.push_back(std::move(input));
}

DamagedInputs Truncations(const std::string& name, const Bytes& valid) {
  DamagedInputs out;
  out.reserve(valid.size());
  for (size_t length = 0; length < valid.size(); ++length) {
    out.push_back({name + " cut to " + std::to_string(length) + " bytes",
                   Bytes(valid.begin(), valid.begin() + static_cast<ptrdiff_t>(length))});
  }
  return out;
}

void SetField(Bytes& bytes, const OffsetField& field, uint32_t value) {
  if (field.width != 2 && field.width != 4) throw std::invalid_argument("field width 2 or 4");
  if (field.at + field.width > bytes.size()) throw std::out_of_range("field " + field.name);
  for (unsigned i = 0; i < field.width; ++i) {
    // For width 4 the big-endian shifts run 24, 16, 8, 0 and the little-endian ones 0, 8, 16, 24.
    unsigned shift = field.order == ByteOrder::BigEndian ? 8 * (field.width - 1 - i) : 8 * i;
    bytes[field.at + i] = static_cast<uint8_t>(value >> shift);
  }
}

DamagedInputs FieldValues(const std::string& name, const Bytes& valid, const OffsetField& field,
                          const std::vector<uint32_t>& values) {
  DamagedInputs out;
  for (uint32_t value : values) {
    // Skipped, not cut down: SetField would store 0x10000 in a 2-byte field as 0, while the label
    // named 65536.
    if (value > FieldLimit(field)) continue;
    Bytes bytes = valid;
    SetField(bytes, field, value);
    out.push_back({name + " " + field.name + "=" + std::to_string(value), std::move(bytes)});
  }
  return out;
}

DamagedInputs OffsetsPastTheEnd(const std::string& name, const Bytes& valid,
                                const std::vector<OffsetField>& fields) {
  DamagedInputs out;
  for (const auto& field : fields) {
    std::vector<uint32_t> values;
    // A base at or behind the end would wrap the unsigned subtraction, so only the field's limit
    // is tried then. With 100 bytes and base 10 the values are 89, 90 and 91.
    if (valid.size() > field.base) {
      uint64_t end = valid.size() - field.base;
      values.push_back(static_cast<uint32_t>(end - 1));  // the last byte
      values.push_back(static_cast<uint32_t>(end));
      values.push_back(static_cast<uint32_t>(end + 1));
    }
    values.push_back(FieldLimit(field));
    Append(out, FieldValues(name, valid, field, values));
  }
  return out;
}

DamagedInputs ByteFlips(const std::string& name, const Bytes& valid, uint32_t seed,
                        unsigned count, unsigned maxFlips) {
  DamagedInputs out;
  if (valid.empty() || maxFlips == 0) return out;
  // One generator serves all copies in turn, so a larger count adds copies and leaves the earlier
  // ones as they were. Adding or reordering draws changes the damage behind every seed.
  FixtureRandom random(seed, kZeroSeedFlips);
  const uint32_t size = static_cast<uint32_t>(valid.size());
  for (unsigned n = 0; n < count; ++n) {
    Bytes bytes = valid;
    unsigned flips = 1 + random.Below(maxFlips);
    std::string what = name + " seed " + std::to_string(seed) + " #" + std::to_string(n) + ":";
    for (unsigned f = 0; f < flips; ++f) {
      uint32_t at = random.Below(size);
      // The mask lies in 1 to 255, since XOR with 0 would change nothing.
      uint8_t mask = static_cast<uint8_t>(1 + random.Below(255));
      bytes[at] ^= mask;
      what += " [" + std::to_string(at) + "]^" + std::to_string(mask);
    }
    out.push_back({std::move(what), std::move(bytes)});
  }
  return out;
}

GuardedBuffer::GuardedBuffer(size_t size, uint8_t fill)
    : bytes_(new uint8_t[size + kGuardBytes]), size_(size) {
  std::memset(bytes_.get(), fill, size);
  std::memset(bytes_.get() + size, kGuardByte, kGuardBytes);
}

bool GuardedBuffer::Intact() const {
  for (size_t i = 0; i < kGuardBytes; ++i) {
    if (bytes_[size_ + i] != kGuardByte) return false;
  }
  return true;
}

bool GuardedBuffer::Terminated() const { return std::memchr(bytes_.get(), 0, size_) != nullptr; }

}  // namespace orvela::test
