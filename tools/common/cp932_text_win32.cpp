#include <windows.h>

#include "cp932_text.h"

namespace orvela::tools {

bool Cp932CharacterToUtf8(const unsigned char* bytes, size_t size, std::string* utf8) {
  wchar_t wide[2];
  // With MB_ERR_INVALID_CHARS the system refuses an unassigned pair rather than put its
  // own default character in.
  int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes),
                              static_cast<int>(size), wide, 2);
  if (n <= 0) return false;
  char out[8];
  int m = WideCharToMultiByte(CP_UTF8, 0, wide, n, out, sizeof out, nullptr, nullptr);
  if (m <= 0) return false;
  utf8->append(out, static_cast<size_t>(m));
  return true;
}

}  // namespace orvela::tools
