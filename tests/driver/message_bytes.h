// Builds the bytes a request is expected to occupy in the message buffer: values
// little-endian, strings with their 0 byte, nothing aligned.
#pragma once
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace orvela::test {

class MessageBytes {
 public:
  MessageBytes& Value(int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }
  MessageBytes& Text(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// The first expected.size() bytes of message, for a comparison that prints both.
inline std::vector<uint8_t> Head(const std::vector<uint8_t>& message, size_t count) {
  return std::vector<uint8_t>(message.begin(), message.begin() + std::min(count, message.size()));
}

}  // namespace orvela::test
