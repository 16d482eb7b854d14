// The process-attach step: the INI file named after the library as loaded.
#include <windows.h>

#include <string>

#include "platform/ansi_form_win32.h"
#include "platform/bounded.h"
#include "settings/configuration.h"
#include "settings/ini_file.h"
#include "settings/paths.h"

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

// The INI file's path where the library's own path has no exact ANSI form: a folder
// named in a script the ANSI code page lacks (a user name, say) comes back from the
// ANSI call with '?' in it, which names no file. Then the folder goes by its short name,
// which the code page holds; the INI file keeps the name made from the library's long
// name (a short IN_ORV~1.DLL would make IN_ORV~1.ini). False where the library's path
// is exact, so the usual way applies, and where no exact form is found.
bool IniPathBesideUnnamedLibrary(HMODULE library, char* iniPath) {
  wchar_t wide[4 * kPathSize];
  DWORD n = GetModuleFileNameW(library, wide, sizeof wide / sizeof wide[0]);
  if (n == 0 || n >= sizeof wide / sizeof wide[0]) return false;
  std::wstring path(wide, n);
  char ansi[kPathSize];
  if (ExactAnsiForm(path.c_str(), ansi, sizeof ansi)) return false;
  size_t name = path.find_last_of(L"\\/:") + 1;  // 0 when there is no folder part
  if (name == 0) return false;
  size_t dot = path.rfind(L'.');
  size_t stem = dot != std::wstring::npos && dot >= name ? dot : path.size();
  std::wstring iniName = path.substr(name, stem - name) + L".ini";
  char folder[kPathSize];
  char file[kPathSize];
  if (ExactOrShortAnsiForm(path.substr(0, name).c_str(), folder, sizeof folder) &&
      ExactAnsiForm(iniName.c_str(), file, sizeof file) && CopyText(iniPath, kPathSize, folder) &&
      (EndsWithPathSeparator(iniPath) || AppendText(iniPath, kPathSize, "\\")) &&
      AppendText(iniPath, kPathSize, file)) {
    return true;
  }
  // A name of its own outside the code page: the INI file by its short name, if it is there.
  return ExactOrShortAnsiForm((path.substr(0, name) + iniName).c_str(), iniPath, kPathSize);
}
}  // namespace

void LoadConfiguration(void* libraryInstance, Configuration* configuration) {
  if (IniPathBesideUnnamedLibrary(static_cast<HMODULE>(libraryInstance), configuration->iniPath)) {
    BuildConfiguration(&ReadFromIni, configuration->iniPath, configuration);
    return;
  }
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
