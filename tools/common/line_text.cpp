/*
 * Replaces control bytes with a visible hex form, so a line feed becomes \x0A.
 */
#include "line_text.h"

#include <cstdio>

namespace orvela::tools {

std::string EscapeControlBytes(const std::string& text) {
  std::string out;
  // As a signed char, 0x95 would be negative and pass for a control byte.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace orvela::tools
