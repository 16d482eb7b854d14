// Paths the stand-in helpers need: the programs in the build tree and scratch
// directories for fixtures and logs, all as Windows paths.
#pragma once
#include <string>

namespace orvela::test {

// A POSIX path (as ORVELA_BUILD_DIR is) as Wine sees it, on drive Z:; a Windows path
// comes back unchanged.
std::string WindowsPathOf(const std::string& path);

// ${ORVELA_BUILD_DIR}/bin/<name>, as a Windows path.
std::string BuildBinPath(const std::string& name);
std::string StandinDriverExe();
std::string StandinHostExe();

// "text" with quotes, for a command line.
std::string Quoted(const std::string& text);

// A new empty directory under the temporary directory, removed with what it holds
// when the object goes.
class StandinTempDir {
 public:
  explicit StandinTempDir(const std::string& stem = "standin");
  ~StandinTempDir();
  StandinTempDir(const StandinTempDir&) = delete;
  StandinTempDir& operator=(const StandinTempDir&) = delete;

  const std::string& Path() const { return path_; }  // ends in a backslash
  std::string File(const std::string& name) const { return path_ + name; }
  // A subdirectory, made when missing; ends in a backslash.
  std::string Directory(const std::string& name) const;

 private:
  std::string path_;
};

bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool ReadWholeFile(const std::string& path, std::string* bytes);

}  // namespace orvela::test
