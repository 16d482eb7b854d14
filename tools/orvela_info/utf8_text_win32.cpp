#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "utf8_text.h"

namespace orvela::tools {

namespace {

constexpr UINT kShiftJis = 932;

// Bytes of codePage to UTF-8 through UTF-16. Without MB_ERR_INVALID_CHARS the system
// puts its default character for a byte that starts no character.
std::string ToUtf8(UINT codePage, const std::string& bytes) {
  if (bytes.empty()) return bytes;
  int size = static_cast<int>(bytes.size());
  int wide = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (wide <= 0) return bytes;
  std::wstring utf16(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, &utf16[0], wide);
  int narrow = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) return bytes;
  std::string utf8(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, &utf8[0], narrow, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::string Cp932ToUtf8(const std::string& bytes) { return ToUtf8(kShiftJis, bytes); }

std::string PathToUtf8(const std::string& path) { return ToUtf8(CP_ACP, path); }

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace orvela::tools
