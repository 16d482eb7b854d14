// A program that only records that it ran: its image path, its command line and how it
// was started (the start-up record's flags and show value, its current directory, its
// priority class), one line each, appended to the file that ORVELA_DECOY_MARK names.
// Tests use it as the driver that should (or should not) be started.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

void WriteText(HANDLE file, const char* text) {
  DWORD written = 0;
  WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

}  // namespace

int main() {
  char markPath[MAX_PATH];
  DWORD length = GetEnvironmentVariableA("ORVELA_DECOY_MARK", markPath, sizeof markPath);
  if (length == 0 || length >= sizeof markPath) return 1;
  HANDLE file = CreateFileA(markPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  char image[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, image, sizeof image);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  char directory[MAX_PATH] = "";
  DWORD directoryLength = GetCurrentDirectoryA(sizeof directory, directory);
  if (directoryLength == 0 || directoryLength >= sizeof directory) directory[0] = '\0';
  char started[96];
  std::snprintf(started, sizeof started, "\nstartup=flags:%lu show:%u priority:%lu\ncwd=",
                static_cast<unsigned long>(startup.dwFlags), static_cast<unsigned>(startup.wShowWindow),
                static_cast<unsigned long>(GetPriorityClass(GetCurrentProcess())));
  // The whole record in one write, so that lines of two decoys never interleave.
  char record[4 * MAX_PATH + 1024] = "";
  std::snprintf(record, sizeof record, "image=%s\ncmdline=%s%s%s\n", image, GetCommandLineA(),
                started, directory);
  WriteText(file, record);
  CloseHandle(file);
  return 0;
}
