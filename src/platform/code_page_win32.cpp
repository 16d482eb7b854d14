#include <windows.h>

#include <cwchar>
#include <vector>

#include "platform/ansi_form_win32.h"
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

bool ExactCodePageForm(unsigned codePage, const wchar_t* text, char* out, size_t size) {
  if (size == 0 || size > 0x7FFFFFFF) return false;
  // Windows refuses both the flag and the report for UTF-8 (its ANSI code page under the
  // worldwide language option), where nothing is replaced by a look-alike; a character
  // it cannot encode still shows in the way back.
  const bool utf = codePage == CP_UTF8 || codePage == CP_UTF7;
  BOOL usedDefault = FALSE;
  int n = WideCharToMultiByte(codePage, utf ? 0 : WC_NO_BEST_FIT_CHARS, text, -1, out,
                              static_cast<int>(size), nullptr, utf ? nullptr : &usedDefault);
  if (n <= 0 || usedDefault) return false;
  std::vector<wchar_t> back(static_cast<size_t>(n) * 2 + 1);
  int m = MultiByteToWideChar(codePage, 0, out, -1, back.data(), static_cast<int>(back.size()));
  return m > 0 && std::wcscmp(back.data(), text) == 0;
}

bool ExactAnsiForm(const wchar_t* text, char* out, size_t size) {
  return ExactCodePageForm(GetACP(), text, out, size);
}

}  // namespace orvela
