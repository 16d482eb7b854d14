/*
 * Converts code page 932 to UTF-8 and checks whether bytes are well-formed UTF-8. The conversion
 * finds each character's length here and leaves the mapping to Cp932CharacterToUtf8.
 */
#include "cp932_text.h"

namespace orvela::tools {

namespace {
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
}  // namespace

bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsCp932TrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

std::string Cp932ToUtf8(const std::string& bytes) {
  std::string utf8;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  for (size_t i = 0; i < size;) {
    unsigned char byte = p[i];
    if (byte < 0x80) {
      utf8 += static_cast<char>(byte);
      ++i;
      continue;
    }
    size_t length = 0;
    if (IsCp932LeadByte(byte)) {
      // Without a fitting trail byte the length stays 0, which leads to the replacement below.
      if (i + 1 < size && IsCp932TrailByte(p[i + 1])) length = 2;
    } else if (byte >= 0xA1 && byte <= 0xDF) {
      length = 1;  // half-width katakana
    }
    if (length != 0 && Cp932CharacterToUtf8(p + i, length, &utf8)) {
      i += length;
    } else {
      utf8 += kReplacement;
      // Just one byte is skipped, so the next is read afresh: 0x81 0x20 gives U+FFFD and a space.
      ++i;
    }
  }
  return utf8;
}

bool IsUtf8(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  for (size_t i = 0; i < size;) {
    unsigned char c = p[i];
    size_t length;
    unsigned long min;
    unsigned long value;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // 0xC0 and 0xC1 are left out, as they could start only overlong forms.
      length = 2, min = 0x80, value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, min = 0x800, value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, min = 0x10000, value = c & 0x07;
    } else {
      return false;
    }
    if (size - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      value = (value << 6) | (p[i + k] & 0x3F);
    }
    // The lead byte alone does not rule out overlong forms or surrogates: E0 80 AF decodes to
    // 0x2F, below the 0x800 that three bytes need.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace orvela::tools
