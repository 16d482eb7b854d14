#include <windows.h>

#include <algorithm>

#include "tool_arguments.h"

namespace orvela::tools {

namespace {

std::string WideToCodePage(UINT codePage, const std::wstring& text, bool* lossless) {
  *lossless = true;
  if (text.empty()) return std::string();
  // The ANSI code page may itself be UTF-8 (Windows' worldwide language option).
  if (codePage == CP_ACP) codePage = GetACP();
  int size = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  // UTF-8 takes neither flag nor the default-character report.
  DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL* report = codePage == CP_UTF8 ? nullptr : &usedDefault;
  int n = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, report);
  if (n <= 0) {
    *lossless = false;
    return std::string();
  }
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), size, &out[0], n, nullptr, report);
  if (usedDefault) *lossless = false;
  return out;
}

std::wstring CodePageToWide(UINT codePage, const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  int size = static_cast<int>(bytes.size());
  int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, &wide[0], n);
  return wide;
}

bool LessIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
         CSTR_LESS_THAN;
}

// The files a pattern names, in name order, each with the pattern's folder in front;
// none when nothing matches (the pattern then stays as it is, as cmd.exe's programs
// take it). Folders are left out: a pattern of songs means files.
std::vector<std::wstring> Expand(const std::wstring& pattern) {
  size_t cut = pattern.find_last_of(L"\\/:");
  std::wstring folder = cut == std::wstring::npos ? std::wstring() : pattern.substr(0, cut + 1);
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  for (std::wstring& name : names) name = folder + name;
  return names;
}

}  // namespace

std::string SystemTextToUtf8(const std::string& bytes) {
  bool lossless = true;
  return WideToCodePage(CP_UTF8, CodePageToWide(CP_ACP, bytes), &lossless);
}

ToolArgument ArgumentFromBytes(const std::string& bytes) {
  return ToolArgument{bytes, SystemTextToUtf8(bytes)};
}

ToolArgument ArgumentFromWide(const std::wstring& text) {
  bool lossless = true;
  ToolArgument argument;
  argument.utf8 = WideToCodePage(CP_UTF8, text, &lossless);
  argument.bytes = WideToCodePage(CP_ACP, text, &lossless);
  if (!lossless) {
    // The short name of an existing file is spelt in any code page.
    DWORD n = GetShortPathNameW(text.c_str(), nullptr, 0);
    if (n > 0) {
      std::wstring shortName(n, L'\0');
      DWORD m = GetShortPathNameW(text.c_str(), &shortName[0], n);
      if (m > 0 && m < n) {
        shortName.resize(m);
        bool shortLossless = true;
        std::string bytes = WideToCodePage(CP_ACP, shortName, &shortLossless);
        if (shortLossless) argument.bytes = bytes;
      }
    }
  }
  return argument;
}

std::wstring WideName(const ToolArgument& argument) {
  return CodePageToWide(CP_UTF8, argument.utf8);
}

std::vector<ToolArgument> ProgramArguments(int, char**) {
  std::vector<ToolArgument> arguments;
  for (const CommandLineWord& word : SplitCommandLine(GetCommandLineW())) {
    std::vector<std::wstring> names;
    if (word.wildcard) names = Expand(word.text);
    if (names.empty()) names.push_back(word.text);
    for (const std::wstring& name : names) arguments.push_back(ArgumentFromWide(name));
  }
  return arguments;
}

}  // namespace orvela::tools
