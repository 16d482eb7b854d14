// The process-attach step: the INI file named after the library as loaded.
#include <windows.h>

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
}  // namespace

void LoadConfiguration(void* libraryInstance, Configuration* configuration) {
  char moduleName[kPathSize] = "";
  char fullPath[kPathSize] = "";
  // A name cut at the buffer's end is no path to the library: leave it empty.
  DWORD n = GetModuleFileNameA(static_cast<HMODULE>(libraryInstance), moduleName, kPathSize);
  if (n == 0 || n >= kPathSize) moduleName[0] = '\0';
  if (moduleName[0] != '\0') {
    DWORD m = GetFullPathNameA(moduleName, kPathSize, fullPath, nullptr);
    if (m == 0 || m >= kPathSize) fullPath[0] = '\0';
  }
  SetIniPathFromLibrary(configuration->iniPath, fullPath);
  BuildConfiguration(&ReadFromIni, configuration->iniPath, configuration);
}

}  // namespace orvela
