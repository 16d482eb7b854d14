// Paths as a driver of Japanese origin reads them: in Shift-JIS, whatever the system's
// code page, so a double-byte character is one character even when its trail byte is
// 0x5C ('\'), as in the katakana "so" or the kanji for "table".
#pragma once
#include <string>

namespace orvela::standin {

inline bool IsShiftJisLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

inline bool IsSeparatorByte(char c) { return c == '\\' || c == '/' || c == ':'; }

// The offset of the last single-byte character of text that matches, or npos.
template <typename Match>
size_t LastCharacter(const std::string& text, Match match) {
  size_t found = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsShiftJisLeadByte(c) && i + 1 < text.size()) {
      ++i;
    } else if (match(text[i])) {
      found = i;
    }
  }
  return found;
}

inline size_t LastSeparator(const std::string& path) {
  return LastCharacter(path, [](char c) { return IsSeparatorByte(c); });
}

inline size_t LastDot(const std::string& path) {
  return LastCharacter(path, [](char c) { return c == '.'; });
}

}  // namespace orvela::standin
