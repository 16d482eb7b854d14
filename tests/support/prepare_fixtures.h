// Fixture builders for MDX songs, PDX banks and GYMX files, and a fresh temporary
// directory per test that the module's scratch files land in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvela::test {

using Bytes = std::vector<uint8_t>;

// An MDX file: title bytes, 0x1A, the PDX name, NUL, then body. The title is taken as
// it stands (add "\r\n" for the usual convention; it may hold any byte, even NUL).
Bytes MdxFile(const std::string& title, const std::string& pdxName, const Bytes& body);

// A plain MDX body that is not an LZX image: a small, text-like song structure
// of about size bytes (deterministic for a seed).
Bytes MdxBody(size_t size, uint32_t seed = 1);

// A PDX-like bank: a table of 96 entries (BE32 offset, BE32 length) followed by the
// samples, each sampleSize bytes of smooth ADPCM-like data (deterministic for a seed).
Bytes PdxBank(unsigned sampleCount, size_t sampleSize, uint32_t seed = 1);

// A GYMX file: the tag, both 32-byte title fields (cut to 31 bytes), zero fields up to
// offset 424, unpackedSize little-endian at 424, then songData from offset 428.
Bytes GymxFile(uint32_t unpackedSize, const Bytes& songData, const std::string& songTitle = "",
               const std::string& gameTitle = "");
// A GYMX file whose song data is stream packed with zlib, announcing stream's size.
Bytes GymxPacked(const Bytes& stream);
// zlib at its default level (the stream with its zlib header).
Bytes ZlibPack(const Bytes& data);

Bytes BytesOf(const std::string& text);

// Whole-file helpers for fixtures; ReadFileBytes answers false for a missing file.
void WriteFileBytes(const std::string& path, const Bytes& bytes);
bool ReadFileBytes(const std::string& path, Bytes* bytes);
bool FileExists(const std::string& path);
void MakeDirectory(const std::string& path);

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

 private:
  std::string path_;
  std::string saved_[2];
  bool had_[2] = {false, false};
};

// The path separator of this build's file names.
char Separator();

}  // namespace orvela::test
