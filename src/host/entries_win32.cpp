#include <windows.h>
#include <shellapi.h>

#include "driver/protocol.h"
#include "host/configuration.h"
#include "host/entries.h"
#include "host/input_module.h"

namespace orvela {

namespace {
constexpr const char* kCredits =
    "MDX, MDC, GYM, NSF and SPC playback through the MDXDRV driver program.\n\n"
    "Driver: MDXDRV and its authors.\n"
    "Input module: Orvelaamp, the IN_Orvela developers.";
}  // namespace

void Config(void* parent) {
  ShellExecuteA(static_cast<HWND>(parent), "open", IniPath, nullptr, nullptr, SW_SHOW);
}

void About(void* parent) {
  MessageBoxA(static_cast<HWND>(parent), kCredits, kModuleDescription, MB_OK);
}

int InfoBox(const char*, void*) {
  HWND driverWindow = FindWindowA(driver::kWindowClass, nullptr);
  if (driverWindow) PostMessageA(driverWindow, WM_LBUTTONDOWN, 0, 0);
  return 0;
}

int IsOurFile(const char*) { return 0; }

extern "C" void IgnoreHostSetting() {}

int ReadIniString(const char* key, const char* defaultValue, char* buffer, unsigned size) {
  return static_cast<int>(
      GetPrivateProfileStringA(kIniSection, key, defaultValue, buffer, size, IniPath));
}

namespace {
int ReadFromIni(const char* key, const char* defaultValue, char* buffer, unsigned size, void*) {
  return ReadIniString(key, defaultValue, buffer, size);
}
}  // namespace

void LoadConfiguration(void* libraryInstance) {
  char moduleName[kPathSize] = "";
  char fullPath[kPathSize] = "";
  DWORD n = GetModuleFileNameA(static_cast<HMODULE>(libraryInstance), moduleName, kPathSize);
  if (n == 0 || n >= kPathSize) moduleName[0] = '\0';
  DWORD m = GetFullPathNameA(moduleName, kPathSize, fullPath, nullptr);
  if (m == 0 || m >= kPathSize) CopyText(fullPath, kPathSize, moduleName);
  SetIniPathFromLibrary(fullPath);
  BuildConfiguration(&ReadFromIni, nullptr);
}

}  // namespace orvela
