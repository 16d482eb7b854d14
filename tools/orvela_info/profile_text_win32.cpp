#include <windows.h>

#include "profile_reader.h"

namespace orvela::tools {

// As the ANSI profile reader converts what it read: no flags, the default character
// for what the code page lacks.
std::string SystemTextFromUtf16(const std::u16string& units) {
  if (units.empty()) return std::string();
  const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
  int size = static_cast<int>(units.size());
  int n = WideCharToMultiByte(CP_ACP, 0, wide, size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, size, &text[0], n, nullptr, nullptr);
  return text;
}

}  // namespace orvela::tools
