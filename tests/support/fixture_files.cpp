/*
 * Reads and writes whole files and manages temporary folders that clean up after themselves.
 * TempFolder claims a fresh directory on construction and can also redirect the process's
 * temporary-directory variables to it or to another path. Those variables are process-wide state,
 * and CreateFreshDirectory asks for the temporary directory anew each time, so a folder made
 * during a redirection lands in the redirected place. Objects that redirect must therefore end in
 * the reverse order of their redirections, as each puts back the values it found.
 */
#include "support/fixture_files.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace orvela::test {

namespace fs = std::filesystem;

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed open makes the write fail too and the error state stays set, so this one test covers
  // both.
  if (!file) throw std::runtime_error("cannot write " + path);
}

bool ReadFileBytes(const std::string& path, Bytes* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(fs::path(path), error);
}

std::string MakeDirectory(const std::string& path) {
  std::error_code error;
  fs::create_directories(fs::path(path), error);
  // The return value of create_directories is also false for a directory that already exists, so
  // only the error code tells a failure.
  if (error) throw std::runtime_error("cannot create " + path);
  return path;
}

char Separator() {
#ifdef _WIN32
  return '\\';
#else
  return '/';
#endif
}

namespace {

#ifdef _WIN32
// GetTempPathA reads TMP, then TEMP, at every call.
const char* const kTempVariables[2] = {"TMP", "TEMP"};
void SetVariable(const char* name, const std::string& value) {
  std::string assignment = std::string(name) + "=" + value;  // "NAME=" removes it
  _putenv(assignment.c_str());
}
long ProcessId() { return _getpid(); }
#else
const char* const kTempVariables[2] = {"TMPDIR", nullptr};
void SetVariable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }
long ProcessId() { return static_cast<long>(getpid()); }
#endif

// had keeps a variable that was unset apart from one that was set to an empty text.
void RestoreVariable(const char* name, bool had, const std::string& value) {
  if (had) {
    SetVariable(name, value);
  } else {
#ifdef _WIN32
    SetVariable(name, "");
#else
    unsetenv(name);
#endif
  }
}

// A new directory named stem, the process id and a counter; its path, without a
// separator at the end. The name stays short: the Windows tests nest these folders
// and still have to fit a driver setting and its paths in 259 characters. A name that
// a process of the same id left behind is passed over for the next count.
std::string CreateFreshDirectory(const std::string& stem) {
  // Shared by all stems and atomic, so threads creating folders at once draw different numbers.
  static std::atomic<unsigned> counter{0};
  std::string base = fs::temp_directory_path().string();
  if (base.empty() || (base.back() != '/' && base.back() != '\\')) base += Separator();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string candidate =
        base + stem + "_" + std::to_string(ProcessId()) + "_" + std::to_string(++counter);
    std::error_code error;
    // True only when this call made the directory, so an existing one is never adopted. An error
    // also moves on to the next number, until 1000 attempts are used up.
    if (fs::create_directory(fs::path(candidate), error)) return candidate;
  }
  throw std::runtime_error("cannot create a temporary directory");
}

}  // namespace

TempFolder::TempFolder(const std::string& stem, Role role)
    : path_(CreateFreshDirectory(stem) + Separator()) {
  if (role == Role::ProcessTemp) PointProcessTempAt(path_);
}

TempFolder::~TempFolder() {
  // The variables go back before the folder is deleted, so they don't name a directory that is
  // already gone.
  if (pointed_) {
    for (int i = 0; i < 2; ++i) {
      if (kTempVariables[i]) RestoreVariable(kTempVariables[i], had_[i], saved_[i]);
    }
  }
  std::error_code error;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(fs::path(path_), error);
}

void TempFolder::PointProcessTempAt(const std::string& directory) {
  // Only the first call saves. A second one would record the first redirection as the original
  // setting.
  if (!pointed_) {
    for (int i = 0; i < 2; ++i) {
      if (!kTempVariables[i]) continue;
      const char* value = std::getenv(kTempVariables[i]);
      had_[i] = value != nullptr;
      if (value) saved_[i] = value;
    }
    pointed_ = true;
  }
  for (const char* name : kTempVariables) {
    if (name) SetVariable(name, directory);
  }
}

std::string TempFolder::Directory(const std::string& name) const {
  return MakeDirectory(path_ + name) + Separator();
}

std::string TempFolder::Write(const std::string& name, const Bytes& bytes) const {
  std::string path = path_ + name;
  WriteFileBytes(path, bytes);
  return path;
}

std::vector<std::string> TempFolder::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(path_))) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order, so sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orvela::test
