#include <windows.h>

#include <cstdio>
#include <string>

#include "cp932_text.h"
#include "terminal_text.h"
#include "tool_arguments.h"

namespace orvela::standin {
namespace {

bool Utf8Terminal = false;

}  // namespace

void UseUtf8Terminal(bool utf8) { Utf8Terminal = utf8; }

std::string TerminalTitle(const std::string& shiftJis) {
  // The module's titles are Shift-JIS whatever code page Wine or Windows runs with.
  return Utf8Terminal ? tools::Cp932ToUtf8(shiftJis) : shiftJis;
}

std::string TerminalText(const std::string& systemText) {
  return Utf8Terminal ? tools::SystemTextToUtf8(systemText) : systemText;
}

void WriteTerminal(const std::string& text) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (Utf8Terminal && !text.empty() && GetConsoleMode(output, &mode)) {
    int size = static_cast<int>(text.size());
    int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (wide > 0) {
      std::wstring utf16(static_cast<size_t>(wide), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &utf16[0], wide);
      std::fflush(stdout);
      DWORD written = 0;
      WriteConsoleW(output, utf16.data(), static_cast<DWORD>(wide), &written, nullptr);
      return;
    }
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace orvela::standin
