// Whole files and fresh directories for fixtures: what every test that writes real
// files builds on, in both builds.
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
// Makes path and the directories above it; answers path.
std::string MakeDirectory(const std::string& path);

// The path separator of this build's file names.
char Separator();

// The one temporary-directory helper of the tests: a new, empty directory in the
// temporary directory, named stem_pid_count, and removed with its content when the
// object goes. Throws when none can be made.
class TempFolder {
 public:
  enum class Role {
    Plain,
    // The folder is also the process's temporary directory (TMPDIR natively, TMP and
    // TEMP on Windows) for the object's life, and so that of the programs it starts:
    // the module's scratch files land in it. The previous settings come back after.
    ProcessTemp,
  };

  explicit TempFolder(const std::string& stem = "orvela", Role role = Role::Plain);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Ends with a separator.
  const std::string& Path() const { return path_; }
  // Path() + name.
  std::string operator/(const std::string& name) const { return path_ + name; }
  // A directory below it, made when missing; ends with a separator.
  std::string Directory(const std::string& name) const;
  // Writes bytes to name and answers its path.
  std::string Write(const std::string& name, const Bytes& bytes) const;
  // The plain files lying directly in the folder, sorted by name.
  std::vector<std::string> Files() const;
  // Points the process's temporary directory at another path (which need not exist)
  // until this object ends; the settings from before the first call come back then.
  void PointProcessTempAt(const std::string& directory);

 private:
  std::string path_;
  bool pointed_ = false;
  std::string saved_[2];
  bool had_[2] = {false, false};
};

}  // namespace orvela::test
