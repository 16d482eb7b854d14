// Damaged copies of valid files for the bad-input corpus: every truncation, header
// fields pointed at and past the end, and seeded byte flips; and buffers that show a
// reader writing past their end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvela::test {

using Bytes = std::vector<uint8_t>;

struct DamagedInput {
  std::string name;  // what was done to which fixture, for the failure message
  Bytes bytes;
};
using DamagedInputs = std::vector<DamagedInput>;

void Append(DamagedInputs& to, DamagedInputs more);

// Every proper prefix of valid, lengths 0 ... size - 1 (the empty file among them).
DamagedInputs Truncations(const std::string& name, const Bytes& valid);

enum class ByteOrder { BigEndian, LittleEndian };

// A number in a file's header that locates or sizes something. base is where the
// format counts it from (0 for offsets from the start of the file), so that "the end
// of the file" is size - base in this field.
struct OffsetField {
  std::string name;
  size_t at = 0;
  unsigned width = 4;  // 2 or 4 bytes
  ByteOrder order = ByteOrder::BigEndian;
  size_t base = 0;
};

void SetField(Bytes& bytes, const OffsetField& field, uint32_t value);

// For each field, valid with the field pointing at its last byte, just past its end,
// one further, and at the largest value the field holds (0xFFFF or 0xFFFFFFFF).
// Values the width cannot hold are left out.
DamagedInputs OffsetsPastTheEnd(const std::string& name, const Bytes& valid,
                                const std::vector<OffsetField>& fields);

// valid with one field set to each of values.
DamagedInputs FieldValues(const std::string& name, const Bytes& valid, const OffsetField& field,
                          const std::vector<uint32_t>& values);

// count copies of valid, each with 1 to maxFlips bytes XORed with a non-zero value.
// Positions and values follow seed alone, so every build tries the same copies.
DamagedInputs ByteFlips(const std::string& name, const Bytes& valid, uint32_t seed,
                        unsigned count, unsigned maxFlips = 4);

// A heap buffer of size bytes for a reader to fill. Under AddressSanitizer the heap's
// own red zone reports a write past it the moment it happens; in other builds a guard
// pattern behind it shows such a write afterwards.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t size, uint8_t fill = 0xCC);

  uint8_t* data() { return bytes_.get(); }
  char* text() { return reinterpret_cast<char*>(bytes_.get()); }
  const char* text() const { return reinterpret_cast<const char*>(bytes_.get()); }
  size_t size() const { return size_; }
  // Nothing was written behind the buffer.
  bool Intact() const;
  // A NUL lies inside the buffer, so it holds one terminated text.
  bool Terminated() const;

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_;
};

}  // namespace orvela::test
