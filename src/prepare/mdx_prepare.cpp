#include "prepare/mdx_prepare.h"

#include <cstring>

#include "formats/lzx.h"
#include "prepare/mdx_image.h"
#include "settings/paths.h"

namespace orvela {

namespace {

bool WriteMdxScratch(const uint8_t* song, uint32_t size) {
  File file = CreateScratchFile(MdxScratchSlot, kMdxScratchPattern);
  if (!file.IsOpen()) return false;
  return WriteWhole(file, song, size);
}

const char* PrepareLoadedMdx(const char* path, char* pdxDirectory,
                             const PdxSearchPathList& searchPaths) {
  uint32_t size = 0;
  HeapBlock file = LoadWholeFile(path, &size);
  if (!file) return path;
  MdxHeader header;
  if (!ReadMdxHeader(ByteView(file.get(), size), &header)) return path;
  // Always asked, packed body or not: the driver needs to find the bank either way.
  bool newBank = PreparePdx(path, pdxDirectory, header.pdxName, searchPaths);
  uint32_t songSize = 0;
  HeapBlock song = RewriteMdx(header, newBank, &songSize);
  if (!song || !WriteMdxScratch(song.get(), songSize)) return path;
  return MdxScratchSlot;
}

// One attempt of the search. A candidate that does not fit the path limit is skipped:
// cut short it would name another file.
HeapBlock LoadCandidate(const char* directory, const char* name, const char* suffix,
                        uint32_t* size) {
  char candidate[kPathSize];
  if (!CopyText(candidate, sizeof candidate, directory) ||
      !AppendText(candidate, sizeof candidate, name) ||
      !AppendText(candidate, sizeof candidate, suffix)) {
    return nullptr;
  }
  return LoadWholeFile(candidate, size);
}

// The name as the song gives it, then with ".PDX" appended (file names are matched
// without regard to case, so the capitals find any spelling on the system's disks).
HeapBlock LoadInDirectory(const char* directory, const char* name, uint32_t* size) {
  HeapBlock bank = LoadCandidate(directory, name, "", size);
  if (!bank) bank = LoadCandidate(directory, name, ".PDX", size);
  return bank;
}

}  // namespace

void DirectoryOf(char* directory, const char* path) {
  // Double-byte characters are stepped over whole: a folder name ending in a character
  // whose trail byte is 0x5C is still one name, not a directory and a rest.
  size_t cut = DirectoryPartLength(path);
  if (cut >= kPathSize) cut = 0;  // no directory that fits a path either
  std::memcpy(directory, path, cut);
  directory[cut] = '\0';
}

HeapBlock FindPdx(const char* musicPath, char* pdxDirectory, const char* pdxName, uint32_t* size,
                  const PdxSearchPathList& searchPaths) {
  DirectoryOf(pdxDirectory, musicPath);
  if (pdxDirectory[0] != '\0') {
    if (HeapBlock bank = LoadInDirectory(pdxDirectory, pdxName, size)) return bank;
  }
  for (const char* entry : searchPaths) {
    if (entry[0] == '\0') continue;
    CopyText(pdxDirectory, kPathSize, entry);
    if (HeapBlock bank = LoadInDirectory(pdxDirectory, pdxName, size)) return bank;
  }
  pdxDirectory[0] = '\0';
  return LoadInDirectory("", pdxName, size);
}

bool PreparePdx(const char* musicPath, char* pdxDirectory, char* pdxName,
                const PdxSearchPathList& searchPaths) {
  if (pdxName[0] == '\0') return false;
  DeletePdxScratch();
  uint32_t size = 0;
  HeapBlock bank = FindPdx(musicPath, pdxDirectory, pdxName, &size, searchPaths);
  if (!bank) return false;
  uint32_t unpackedSize = 0;
  // Null for a plain bank too: the driver reads that where it lies.
  HeapBlock unpacked = UnpackLzx(ByteView(bank.get(), size), &unpackedSize);
  if (!unpacked) return false;
  bank.reset();

  char temp[kPathSize];
  uint32_t tempLength = TempDirectory(temp, sizeof temp);
  if (tempLength == 0) return false;
  File file = CreateScratchFile(PdxScratchSlot, kPdxScratchPattern);
  // The song is to name the bank by its bare name inside the temporary directory.
  if (!file.IsOpen() || std::strncmp(PdxScratchSlot, temp, tempLength) != 0 ||
      !WriteWhole(file, unpacked.get(), unpackedSize)) {
    file.Close();
    DeletePdxScratch();
    return false;
  }
  CopyText(pdxDirectory, kPathSize, temp);
  CopyText(pdxName, kPathSize, PdxScratchSlot + tempLength);
  return true;
}

const char* PrepareMdx(const char* path, char* pdxDirectory, const PdxSearchPathList& searchPaths) {
  DeleteMdxScratch();
  const char* result = PrepareLoadedMdx(path, pdxDirectory, searchPaths);
  // Handing back the song itself leaves no scratch file behind, not even a bank
  // unpacked for it.
  if (result == path) DeleteMdxScratch();
  return result;
}

}  // namespace orvela
