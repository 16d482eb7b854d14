/*
 * Builds INI text for the host tests and loads renamed copies of the built DLL, each staying
 * loaded as long as its LoadedModule lives.
 */
#include "host/host_test_files.h"

#include <windows.h>

namespace orvela::test {

std::string IniText(std::initializer_list<std::pair<const char*, std::string>> keys) {
  std::string text = "[MDXDRV]\r\n";
  for (const auto& key : keys) text += std::string(key.first) + "=" + key.second + "\r\n";
  return text;
}

LoadedModule::LoadedModule(const std::string& path) {
  if (!CopyFileA(BuildBinPath("IN_Orvela.dll").c_str(), path.c_str(), FALSE)) return;
  // A trailing dot keeps LoadLibraryA from adding ".dll" to a name without extension.
  std::string name = path;
  // Looks for a dot in the file name only; without a backslash, npos + 1 is 0 and the search
  // covers everything.
  if (name.find('.', name.find_last_of('\\') + 1) == std::string::npos) name += '.';
  HMODULE library = LoadLibraryA(name.c_str());
  if (!library) return;
  // Stored before the export is looked up, so the destructor frees the library even if the export
  // is missing.
  library_ = library;
  getModule_ = reinterpret_cast<InputModule* (*)()>(
      reinterpret_cast<void*>(GetProcAddress(library, "winampGetInModule2")));
}

LoadedModule::~LoadedModule() {
  if (library_) FreeLibrary(static_cast<HMODULE>(library_));
}

InputModule* LoadedModule::Record() const { return getModule_ ? getModule_() : nullptr; }

}  // namespace orvela::test
