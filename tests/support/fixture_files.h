// Whole files and fresh directories for fixtures: what every test that writes real
// files builds on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvela::test {

using Bytes = std::vector<uint8_t>;

// Whole-file helpers for fixtures; ReadFileBytes answers false for a missing file.
void WriteFileBytes(const std::string& path, const Bytes& bytes);
bool ReadFileBytes(const std::string& path, Bytes* bytes);
bool FileExists(const std::string& path);
void MakeDirectory(const std::string& path);

// The path separator of this build's file names.
char Separator();

// A new, empty directory in the temporary directory, named stem, the process id and a
// counter; its path, without a separator at the end. Throws when none can be made.
std::string CreateFreshDirectory(const std::string& stem);

// A fresh, empty directory that becomes the process's temporary directory (TMPDIR
// natively, TMP and TEMP on Windows) for the object's life; removed with its content
// afterwards, and the previous settings restored. Path() ends with a separator.
class ScopedTempDirectory {
 public:
  ScopedTempDirectory();
  ~ScopedTempDirectory();
  ScopedTempDirectory(const ScopedTempDirectory&) = delete;
  ScopedTempDirectory& operator=(const ScopedTempDirectory&) = delete;

  const std::string& Path() const { return path_; }
  // Points the process's temporary directory at another path (which need not exist)
  // until this object ends; the previous settings come back then all the same.
  void PointAt(const std::string& directory);
  // Path() + name.
  std::string operator/(const std::string& name) const { return path_ + name; }
  // The plain files lying directly in the directory, sorted by name.
  std::vector<std::string> Files() const;

 private:
  std::string path_;
  std::string saved_[2];
  bool had_[2] = {false, false};
};

}  // namespace orvela::test
