// Temporary directories, INI files and copies of the built library for the host tests.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "host/input_module.h"

namespace orvela::test {

// A new, empty directory under the temporary directory, ending in '\'; removed with
// everything in it (one level) by the destructor.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& stem);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes text to path as it stands (lines end with "\r\n" where the caller says so).
bool WriteTextFile(const std::string& path, const std::string& text);

// An INI file's text: section "MDXDRV" with key=value lines.
std::string IniText(std::initializer_list<std::pair<const char*, std::string>> keys);

// The built IN_Orvela.dll in the form Windows programs take ("Z:\...\bin\IN_Orvela.dll").
std::string BuiltLibraryPath();

// A library loaded from a copy of the built DLL; unloaded by the destructor.
class LoadedModule {
 public:
  // Copies the built DLL to path (any name, with or without an extension) and loads it.
  explicit LoadedModule(const std::string& path);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool loaded() const { return getModule_ != nullptr; }
  // The record, through the export; null when the library did not load.
  InputModule* Record() const;

 private:
  void* library_ = nullptr;
  InputModule* (*getModule_)() = nullptr;
};

}  // namespace orvela::test
