/*
 * Converts Shift-JIS or system code page text to UTF-8 and writes text to standard output. One
 * flag, off at start, steers both halves; while it is off, bytes pass through unchanged. Set it
 * before converting, because WriteTerminal then reads its input as UTF-8.
 */
#include <windows.h>

#include <cstdio>
#include <string>

#include "terminal_text.h"

namespace orvela::standin {
namespace {

// The module's titles are Shift-JIS whatever code page Wine or Windows runs with.
constexpr UINT kTitleCodePage = 932;

bool Utf8Terminal = false;

// Goes through UTF-16, calling each API first with no buffer to get the length. If measuring
// fails, the input comes back unconverted.
std::string ToUtf8(UINT codePage, const std::string& bytes) {
  if (bytes.empty()) return bytes;
  int size = static_cast<int>(bytes.size());
  int wide = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (wide <= 0) return bytes;
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, &text[0], wide);
  int narrow = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) return bytes;
  std::string out(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, &out[0], narrow, nullptr, nullptr);
  return out;
}

}  // namespace

void UseUtf8Terminal(bool utf8) { Utf8Terminal = utf8; }

std::string TerminalTitle(const std::string& shiftJis) {
  return Utf8Terminal ? ToUtf8(kTitleCodePage, shiftJis) : shiftJis;
}

std::string TerminalText(const std::string& systemText) {
  return Utf8Terminal ? ToUtf8(CP_ACP, systemText) : systemText;
}

void WriteTerminal(const std::string& text) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails on a file or pipe, so redirected output takes the fwrite path and stays
  // UTF-8 bytes.
  if (Utf8Terminal && !text.empty() && GetConsoleMode(output, &mode)) {
    int size = static_cast<int>(text.size());
    int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (wide > 0) {
      std::wstring utf16(static_cast<size_t>(wide), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &utf16[0], wide);
      // WriteConsoleW bypasses stdio, so text still buffered there would otherwise appear after
      // this.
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
