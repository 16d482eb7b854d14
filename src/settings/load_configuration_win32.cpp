// The process-attach step: the INI file named after the library as loaded.
#include <windows.h>

#include "platform/ansi_form_win32.h"
#include "settings/configuration.h"
#include "settings/ini_file.h"

namespace orvela {

int ReadIniString(const char* iniPath, const char* key, const char* defaultValue, char* buffer,
                  unsigned size) {
  if (size == 0) return 0;
  // Without a path of its own the profile reader would look for the file in the
  // Windows directory; no INI file means defaults.
  if (iniPath[0] == '\0') return static_cast<int>(CopyTextCut(buffer, size, defaultValue));
  return static_cast<int>(
      GetPrivateProfileStringA(kIniSection, key, defaultValue, buffer, size, iniPath));
}

namespace {
// context: the INI file's path.
int ReadFromIni(const char* key, const char* defaultValue, char* buffer, unsigned size,
                void* context) {
  return ReadIniString(static_cast<const char*>(context), key, defaultValue, buffer, size);
}

// The library's file name in the ANSI code page. A folder whose name that code page
// cannot hold (a user name in another script) comes back from the ANSI call with '?'
// in it, which names no file: then the library is named by its short name, which the
// code page holds. False when neither form is exact.
bool ExactLibraryName(HMODULE library, char* name) {
  wchar_t wide[4 * kPathSize];
  DWORD n = GetModuleFileNameW(library, wide, sizeof wide / sizeof wide[0]);
  if (n == 0 || n >= sizeof wide / sizeof wide[0]) return false;
  if (ExactAnsiForm(wide, name, kPathSize)) return true;
  wchar_t shortName[kPathSize];
  DWORD s = GetShortPathNameW(wide, shortName, kPathSize);
  return s > 0 && s < kPathSize && ExactAnsiForm(shortName, name, kPathSize);
}
}  // namespace

void LoadConfiguration(void* libraryInstance, Configuration* configuration) {
  char moduleName[kPathSize] = "";
  char fullPath[kPathSize] = "";
  if (!ExactLibraryName(static_cast<HMODULE>(libraryInstance), moduleName)) {
    // A name cut at the buffer's end is no path to the library: leave it empty.
    DWORD n = GetModuleFileNameA(static_cast<HMODULE>(libraryInstance), moduleName, kPathSize);
    if (n == 0 || n >= kPathSize) moduleName[0] = '\0';
  }
  if (moduleName[0] != '\0') {
    DWORD m = GetFullPathNameA(moduleName, kPathSize, fullPath, nullptr);
    if (m == 0 || m >= kPathSize) fullPath[0] = '\0';
  }
  SetIniPathFromLibrary(configuration->iniPath, fullPath);
  BuildConfiguration(&ReadFromIni, configuration->iniPath, configuration);
}

}  // namespace orvela
