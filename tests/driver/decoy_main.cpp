// A program that only records that it ran: its image path and its command line, one
// line each, appended to the file that ORVELA_DECOY_MARK names. Tests use it as the
// driver that should (or should not) be started.
#include <windows.h>

#include <cstring>

int main() {
  char markPath[MAX_PATH];
  DWORD length = GetEnvironmentVariableA("ORVELA_DECOY_MARK", markPath, sizeof markPath);
  if (length == 0 || length >= sizeof markPath) return 1;
  HANDLE file = CreateFileA(markPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  char image[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, image, sizeof image);
  const char* commandLine = GetCommandLineA();
  DWORD written = 0;
  WriteFile(file, "image=", 6, &written, nullptr);
  WriteFile(file, image, static_cast<DWORD>(std::strlen(image)), &written, nullptr);
  WriteFile(file, "\ncmdline=", 9, &written, nullptr);
  WriteFile(file, commandLine, static_cast<DWORD>(std::strlen(commandLine)), &written, nullptr);
  WriteFile(file, "\n", 1, &written, nullptr);
  CloseHandle(file);
  return 0;
}
