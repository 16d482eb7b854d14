#include "prepare/mdx_prepare.h"

#include <cstring>

#include "settings/configuration.h"
#include "settings/paths.h"
#include "prepare/lzx.h"

namespace orvela {

namespace {

constexpr uint8_t kTitleEnd = 0x1A;

struct MdxHeader {
  char title[kPathSize];    // NUL-terminated; a NUL inside the title ends it here
  char pdxName[kPathSize];
  ByteView body;
};

// Title up to the first 0x1A, the bank's name up to the first NUL after it, the body
// behind that. A song without either end byte, or with a title or name of 260 bytes
// or more, has no header the driver could read either: it is treated like a song
// that cannot be loaded.
bool ReadMdxHeader(ByteView file, MdxHeader* header) {
  const void* titleEnd = std::memchr(file.data, kTitleEnd, file.size);
  if (!titleEnd) return false;
  size_t titleLength = static_cast<size_t>(static_cast<const uint8_t*>(titleEnd) - file.data);
  if (titleLength >= kPathSize) return false;
  size_t nameStart = titleLength + 1;
  const void* nameEnd = std::memchr(file.data + nameStart, 0, file.size - nameStart);
  if (!nameEnd) return false;
  size_t nameLength =
      static_cast<size_t>(static_cast<const uint8_t*>(nameEnd) - file.data) - nameStart;
  if (nameLength >= kPathSize) return false;
  std::memcpy(header->title, file.data, titleLength);
  header->title[titleLength] = '\0';
  std::memcpy(header->pdxName, file.data + nameStart, nameLength);
  header->pdxName[nameLength] = '\0';
  header->body = file.From(nameStart + nameLength + 1);
  return true;
}

// The new song: title, 0x1A, the bank's name, NUL, then the body unpacked (when
// unpackedSize is not 0) or as it stands. Written whole to a new MDX scratch file.
bool WriteMdxScratch(const MdxHeader& header, uint32_t unpackedSize) {
  size_t titleLength = std::strlen(header.title);
  size_t nameLength = std::strlen(header.pdxName);
  uint64_t bodyLength = unpackedSize != 0 ? unpackedSize : header.body.size;
  uint64_t total = titleLength + 1 + nameLength + 1 + bodyLength;
  if (total > 0xFFFFFFFFu) return false;  // one write of a 32-bit count
  HeapBlock block = AllocateBlock(static_cast<size_t>(total));
  if (!block) return false;
  uint8_t* p = block.get();
  std::memcpy(p, header.title, titleLength);
  p += titleLength;
  *p++ = kTitleEnd;
  std::memcpy(p, header.pdxName, nameLength);
  p += nameLength;
  *p++ = 0;
  if (unpackedSize != 0) {
    LzxDecode(header.body, p, unpackedSize);
  } else if (header.body.size != 0) {
    std::memcpy(p, header.body.data, header.body.size);
  }
  File file = CreateScratchFile(MdxScratchSlot, kMdxScratchPattern);
  if (!file.IsOpen()) return false;
  return WriteWhole(file, block.get(), static_cast<uint32_t>(total));
}

const char* PrepareLoadedMdx(const char* path, char* pdxDirectory) {
  uint32_t size = 0;
  HeapBlock file = LoadWholeFile(path, &size);
  if (!file) return path;
  MdxHeader header;
  if (!ReadMdxHeader(ByteView(file.get(), size), &header)) return path;
  uint32_t unpackedSize = LzxUnpackedSize(header.body);
  // Always asked, packed body or not: the driver needs to find the bank either way.
  bool newBank = PreparePdx(path, pdxDirectory, header.pdxName);
  if (!newBank && unpackedSize == 0) return path;
  if (!WriteMdxScratch(header, unpackedSize)) return path;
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
  // Byte by byte, without stepping over double-byte characters: a trail byte 0x5C
  // counts as a separator here.
  size_t cut = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    if (IsPathSeparator(path[i])) cut = i + 1;
  }
  if (cut >= kPathSize) cut = 0;  // no directory that fits a path either
  std::memcpy(directory, path, cut);
  directory[cut] = '\0';
}

HeapBlock FindPdx(const char* musicPath, char* pdxDirectory, const char* pdxName, uint32_t* size) {
  DirectoryOf(pdxDirectory, musicPath);
  if (pdxDirectory[0] != '\0') {
    if (HeapBlock bank = LoadInDirectory(pdxDirectory, pdxName, size)) return bank;
  }
  for (const char* entry : PdxSearchPaths) {
    if (entry[0] == '\0') continue;
    CopyText(pdxDirectory, kPathSize, entry);
    if (HeapBlock bank = LoadInDirectory(pdxDirectory, pdxName, size)) return bank;
  }
  pdxDirectory[0] = '\0';
  return LoadInDirectory("", pdxName, size);
}

bool PreparePdx(const char* musicPath, char* pdxDirectory, char* pdxName) {
  if (pdxName[0] == '\0') return false;
  DeletePdxScratch();
  uint32_t size = 0;
  HeapBlock bank = FindPdx(musicPath, pdxDirectory, pdxName, &size);
  if (!bank) return false;
  ByteView image(bank.get(), size);
  uint32_t unpackedSize = LzxUnpackedSize(image);
  if (unpackedSize == 0) return false;  // a plain bank: the driver reads it where it lies

  HeapBlock unpacked = AllocateBlock(unpackedSize);
  if (!unpacked) return false;
  LzxDecode(image, unpacked.get(), unpackedSize);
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

const char* PrepareMdx(const char* path, char* pdxDirectory) {
  DeleteMdxScratch();
  const char* result = PrepareLoadedMdx(path, pdxDirectory);
  // Handing back the song itself leaves no scratch file behind, not even a bank
  // unpacked for it.
  if (result == path) DeleteMdxScratch();
  return result;
}

}  // namespace orvela
