#include <windows.h>

#include "mdc2mdx.h"

namespace orvela::tools {

namespace {

// The system's words for an error, as one line without its final full stop, its first
// letter small behind the colon ("Access denied." reads "access denied").
std::string Reason(DWORD error) {
  char text[512] = "";
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           error, 0, text, sizeof text, nullptr);
  std::string reason(text, n);
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' ||
                             reason.back() == '.' || reason.back() == ' ')) {
    reason.pop_back();
  }
  if (reason.empty()) return "system error " + std::to_string(error);
  if (reason.size() > 1 && reason[0] >= 'A' && reason[0] <= 'Z' && reason[1] >= 'a' &&
      reason[1] <= 'z') {
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  }
  return reason;
}

}  // namespace

// The extension cut at the last '.' behind the last separator, in UTF-16, where no
// character's half can be taken for either.
ToolArgument DefaultOutput(const ToolArgument& input) {
  std::wstring name = WideName(input);
  size_t dot = name.find_last_of(L'.');
  size_t cut = name.find_last_of(L"\\/:");
  if (dot != std::wstring::npos && (cut == std::wstring::npos || dot > cut)) name.resize(dot);
  return ArgumentFromWide(name + L".mdx");
}

bool PathExists(const ToolArgument& path) {
  return GetFileAttributesW(WideName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

WriteOutcome WriteOutputFile(const ToolArgument& output, const std::vector<uint8_t>& bytes,
                             bool replace, std::string* reason) {
  std::wstring path = WideName(output);
  // CREATE_NEW: a file that appeared since the caller looked is not overwritten either.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                            replace ? CREATE_ALWAYS : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (!replace && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)) {
      return WriteOutcome::AlreadyExists;
    }
    *reason = Reason(error);
    return WriteOutcome::Failed;
  }
  DWORD error = 0;
  size_t done = 0;
  while (done < bytes.size() && error == 0) {
    DWORD chunk = static_cast<DWORD>(bytes.size() - done > (1u << 30) ? (1u << 30) : bytes.size() - done);
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      error = GetLastError();
      if (error == 0) error = ERROR_WRITE_FAULT;
    }
    done += written;
  }
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  if (error == 0) return WriteOutcome::Written;
  DeleteFileW(path.c_str());
  *reason = Reason(error);
  return WriteOutcome::Failed;
}

}  // namespace orvela::tools
