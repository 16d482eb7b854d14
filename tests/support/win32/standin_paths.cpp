/*
 * Builds Windows paths to the test programs from ORVELA_BUILD_DIR, which is looked up on each
 * call, and moves whole files to and from strings through Win32 handles.
 */
#include <windows.h>

#include "support/win32/standin_paths.h"

#include <cstdlib>

namespace orvela::test {

std::string WindowsPathOf(const std::string& path) {
  // Only a leading slash marks a path to convert: "/home/b" becomes "Z:\home\b", while a relative
  // path keeps its slashes.
  if (path.empty() || path[0] != '/') return path;
  std::string result = "Z:" + path;
  for (char& c : result) {
    if (c == '/') c = '\\';
  }
  return result;
}

std::string BuildBinPath(const std::string& name) {
  const char* build = std::getenv("ORVELA_BUILD_DIR");
  // Unset, the variable gives ".\bin\" before the name; set to "/b", it gives "Z:\b\bin\".
  std::string dir = build ? WindowsPathOf(build) : std::string(".");
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  return dir + "bin\\" + name;
}

std::string StandinDriverExe() { return BuildBinPath("standin_driver.exe"); }
std::string StandinHostExe() { return BuildBinPath("standin_host.exe"); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  // An existing file is emptied first. While it is written, others may open it to read but not to
  // write.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A write cut short counts as a failure too.
  return ok && written == bytes.size();
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  // Cleared before the open, so a failure leaves an empty string and not the caller's old
  // contents.
  bytes->clear();
  // Shared for writing too: the stand-in driver may be appending to its log.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes->append(buffer, got);
  CloseHandle(file);
  return true;
}

}  // namespace orvela::test
