// INI files and copies of the built library for the host tests; their temporary
// directories, whole files and build-tree paths are those of support/win32.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "hostapi/input_module.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {

// An INI file's text: section "MDXDRV" with key=value lines.
std::string IniText(std::initializer_list<std::pair<const char*, std::string>> keys);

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
