// A play directory for lifetime tests: a copy of the real DLL with its INI file beside
// it, the songs of a mixed playlist, and the temporary directory of the process pointed
// somewhere else for a while. Paths are Windows paths.
#pragma once
#include <string>
#include <vector>

namespace orvela::test {

struct LifetimeSong {
  std::string name;  // file name, e.g. "packed.mdx"
  std::string path;  // full path
  // The scratch files that preparing it leaves in an empty temporary directory.
  std::vector<std::string> scratch;
};

// One song of each kind the module plays, written into directory (which ends in a
// backslash): MDX with a plain bank beside it, MDX with a packed body and a packed
// bank, MDC, plain GYM, packed GYMX, a one-song NSF and SPC. Empty when a file could
// not be written.
std::vector<LifetimeSong> WriteLifetimeSongs(const std::string& directory);

// The MDXDRVPath setting that starts the stand-in driver with its log and options.
std::string StandinDriverSetting(const std::string& log, const std::string& options);

// Copies the built IN_Orvela.dll into directory and writes IN_Orvela.ini beside it with
// the MDXDRVPath setting and any further "KEY=value" lines of the section. Answers
// the copy's path, or "" when the copy, the INI or a setting that does not fit the
// module's 260-byte buffer failed.
std::string InstallModuleCopy(const std::string& directory, const std::string& driverSetting,
                              const std::string& moreIniLines = "");

// TMP and TEMP, which the system's temporary directory is taken from at every call,
// point at directory for this object's life; the earlier values come back afterwards.
class ScopedTempVariables {
 public:
  explicit ScopedTempVariables(const std::string& directory);
  ~ScopedTempVariables();
  ScopedTempVariables(const ScopedTempVariables&) = delete;
  ScopedTempVariables& operator=(const ScopedTempVariables&) = delete;
  void PointAt(const std::string& directory);

 private:
  std::string saved_[2];
  bool had_[2] = {false, false};
};

// The names of the files (not directories) in directory, sorted.
std::vector<std::string> FileNamesIn(const std::string& directory);

// The ids of the drivers that logged their start in the log, in order.
std::vector<unsigned long> DriverStartPids(const std::string& log);

}  // namespace orvela::test
