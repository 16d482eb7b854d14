#include "host/host_test_files.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>

namespace orvela::test {

ScratchDirectory::ScratchDirectory(const std::string& stem) {
  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  path_ = std::string(temp) + stem + "-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(GetTickCount()) + "\\";
  CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchDirectory::~ScratchDirectory() {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((path_ + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA((path_ + found.cFileName).c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(path_.c_str());
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string IniText(std::initializer_list<std::pair<const char*, std::string>> keys) {
  std::string text = "[MDXDRV]\r\n";
  for (const auto& key : keys) text += std::string(key.first) + "=" + key.second + "\r\n";
  return text;
}

std::string BuiltLibraryPath() {
  const char* root = std::getenv("ORVELA_BUILD_DIR");
  std::string path = std::string("Z:") + (root ? root : "") + "/bin/IN_Orvela.dll";
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

LoadedModule::LoadedModule(const std::string& path) {
  if (!CopyFileA(BuiltLibraryPath().c_str(), path.c_str(), FALSE)) return;
  // A trailing dot keeps LoadLibraryA from adding ".dll" to a name without extension.
  std::string name = path;
  if (name.find('.', name.find_last_of('\\') + 1) == std::string::npos) name += '.';
  HMODULE library = LoadLibraryA(name.c_str());
  if (!library) return;
  library_ = library;
  getModule_ = reinterpret_cast<InputModule* (*)()>(
      reinterpret_cast<void*>(GetProcAddress(library, "winampGetInModule2")));
}

LoadedModule::~LoadedModule() {
  if (library_) FreeLibrary(static_cast<HMODULE>(library_));
}

InputModule* LoadedModule::Record() const { return getModule_ ? getModule_() : nullptr; }

}  // namespace orvela::test
