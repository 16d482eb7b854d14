#include <windows.h>

#include "event_log.h"

namespace orvela::standin {
namespace {

HANDLE LogFile = INVALID_HANDLE_VALUE;
bool ToStdout = true;

}  // namespace

void OpenEventLog(const std::string& path) {
  CloseEventLog();
  ToStdout = path.empty();
  if (ToStdout) return;
  // Append-only access: every write lands at the current end, also when another
  // stand-in appends to the same file between two of ours.
  LogFile = CreateFileA(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void LogEvent(const EventLine& line) {
  std::string text = line.str() + "\n";
  HANDLE out = ToStdout ? GetStdHandle(STD_OUTPUT_HANDLE) : LogFile;
  if (out == INVALID_HANDLE_VALUE || out == nullptr) return;
  DWORD written = 0;
  WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void CloseEventLog() {
  if (LogFile != INVALID_HANDLE_VALUE) CloseHandle(LogFile);
  LogFile = INVALID_HANDLE_VALUE;
}

}  // namespace orvela::standin
