// A private temporary directory for one fuzz process whose target goes through files:
// the scratch files and the files the target writes land there, and it is removed
// when the process ends normally.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "shared/fuzz_check.h"

namespace orvela::fuzz {

// The directory, ending with '/', with an empty subdirectory "m/" for songs. It is
// also TMPDIR from the first call on, so the module's scratch files stay inside.
inline const std::string& Workspace() {
  // Never destroyed: the removal at exit runs after the destructors of statics.
  static const std::string* path = [] {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("orvela-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "m");
    auto* text = new std::string(dir.string() + "/");
    setenv("TMPDIR", text->c_str(), 1);
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(Workspace(), error);
    });
    return text;
  }();
  return *path;
}

// A file the target reads must hold the input, or the run would test nothing: a write
// that fails stops the run (as a broken machine, not as a finding).
inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  file.close();
  if (!file) std::abort();
}

inline bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace orvela::fuzz
