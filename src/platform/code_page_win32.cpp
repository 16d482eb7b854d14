#include <windows.h>

#include <vector>

#include "platform/code_page.h"

namespace orvela {

bool IsKnownCodePage(unsigned codePage) {
  return codePage == kSystemCodePage || IsValidCodePage(codePage) != FALSE;
}

size_t DecodeText(unsigned codePage, const uint8_t* bytes, size_t count, char16_t* out,
                  size_t capacity) {
  if (count == 0 || capacity == 0 || count > 0x7FFFFFFF) return 0;
  UINT page = codePage == kSystemCodePage ? CP_ACP : codePage;
  // No code page the system has makes more units than bytes; the whole decode goes into
  // a buffer of that size first, since the system decodes all or nothing.
  std::vector<wchar_t> units(count);
  int made = MultiByteToWideChar(page, 0, reinterpret_cast<const char*>(bytes),
                                 static_cast<int>(count), units.data(), static_cast<int>(count));
  if (made <= 0) return 0;
  size_t n = static_cast<size_t>(made) < capacity ? static_cast<size_t>(made) : capacity;
  if (n < static_cast<size_t>(made) && n > 0 && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(units[i]);
  return n;
}

}  // namespace orvela
