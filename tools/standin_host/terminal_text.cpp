/*
 * Judges a locale name by its character set alone, ignoring case, hyphens and underscores.
 */
#include "terminal_text.h"

#include <cctype>

namespace orvela::standin {

bool LocaleIsUtf8(const std::string& locale) {
  // language_TERRITORY.CHARSET@modifier; only the character set counts.
  size_t dot = locale.find('.');
  if (dot == std::string::npos) return false;
  // Without an '@' the length comes out huge, and substr stops at the end of the name.
  std::string charset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
  std::string plain;
  for (char c : charset) {
    if (c != '-' && c != '_') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return plain == "utf8";
}

}  // namespace orvela::standin
