/*
 * Makes files and folders through the wide Windows calls and converts text between UTF-16 and the
 * tests' narrow strings. WideFolder widens its base with WideAscii, then appends and creates one
 * folder per name.
 */
#include <windows.h>

#include "support/win32/wide_files.h"

namespace orvela::test {

std::wstring WideAscii(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::string Utf8Of(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The explicit length keeps a terminating null out of the count, so out holds just the text.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n,
                        nullptr, nullptr);
  }
  return out;
}

bool WriteWideFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

std::wstring WideFolder(const std::string& base, const std::vector<std::wstring>& names) {
  std::wstring path = WideAscii(base);
  for (const std::wstring& name : names) {
    path += name + L"\\";
    CreateDirectoryW(path.c_str(), nullptr);
  }
  return path;
}

}  // namespace orvela::test
