/*
 * Tells consoles from pipes and files by the handle under a C stream, and writes UTF-8 text to
 * either. Console text bypasses the stream's buffer through WriteConsoleW.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "console_text.h"

namespace orvela::tools {

namespace {
HANDLE HandleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}
}  // namespace

bool IsConsole(std::FILE* file) {
  DWORD mode = 0;
  HANDLE handle = HandleOf(file);
  // GetConsoleMode succeeds for console handles and fails for files and pipes.
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != FALSE;
}

void WriteText(std::FILE* file, const std::string& text, bool console) {
  if (console && !text.empty()) {
    int size = static_cast<int>(text.size());
    int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (wide > 0) {
      std::wstring utf16(static_cast<size_t>(wide), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &utf16[0], wide);
      // Bytes still buffered in the stream must come out before text that goes past it.
      std::fflush(file);
      DWORD written = 0;
      WriteConsoleW(HandleOf(file), utf16.data(), static_cast<DWORD>(wide), &written, nullptr);
      return;
    }
  }
  // Console text that could not be converted ends up here too.
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace orvela::tools
