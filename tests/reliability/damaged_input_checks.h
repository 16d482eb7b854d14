// Every reader and preparer of the module run on one damaged file, with the checks
// that hold whatever the file holds. Each Try answers "" or what went wrong.
#pragma once
#include <string>

#include "settings/configuration.h"
#include "support/damaged_inputs.h"

namespace orvela::test {

// Where a run keeps its files: the inputs lie in a folder of their own inside the
// temporary directory, so that the directory itself holds nothing but scratch files.
class CorpusWorkspace {
 public:
  // tempDirectory ends with a separator and is the process's temporary directory.
  explicit CorpusWorkspace(std::string tempDirectory);

  const std::string& TempDirectory() const { return temp_; }
  const std::string& InputDirectory() const { return inputs_; }
  // Writes bytes to name in the input folder and answers the path.
  std::string Put(const std::string& name, const Bytes& bytes) const;

 private:
  std::string temp_;
  std::string inputs_;
};

// The settings of a module loaded without an INI file: no PDX search paths, no
// computed lengths.
inline constexpr PdxSearchPathList kNoSearchPaths = {};
inline constexpr SongLengthSettings kLengthsOff = {};
// Lengths computed from the songs, as a user who sets "SongLoops" gets them: then the
// length walker reads every MDX and MDC song too.
inline constexpr SongLengthSettings kLengthsOn = {2, 10000};

// The songs of the corpus name their bank by this name; it lies beside them.
extern const char* const kCorpusBankName;

// PrepareMdx on song.mdx with bank beside it, FindPdx for that bank, then DescribeFile.
std::string TryMdxSong(const CorpusWorkspace& workspace, const Bytes& song, const Bytes& bank);
// ConvertMdc on song.mdc with bank beside it (every produced MDX passes the structure
// checker), then DescribeFile.
std::string TryMdcSong(const CorpusWorkspace& workspace, const Bytes& song, const Bytes& bank);
// LzxUnpackedSize, then LzxDecode into a buffer of the announced size and into short ones.
std::string TryLzxImage(const Bytes& image);
// PrepareGym on song.gym, then DescribeFile.
std::string TryGymFile(const CorpusWorkspace& workspace, const Bytes& file);
// TakeNsfSong on song.nsf as a file not played before, then DescribeFile.
std::string TryNsfFile(const CorpusWorkspace& workspace, const Bytes& file);
// DescribeFile on song.spc.
std::string TrySpcFile(const CorpusWorkspace& workspace, const Bytes& file);

}  // namespace orvela::test
