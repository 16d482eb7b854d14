#include "prepare/scratch.h"

#include <cstdio>
#include <new>

namespace orvela {

char GymScratchSlot[kPathSize];
char MdcScratchSlot[kPathSize];
char MdxScratchSlot[kPathSize];
char PdxScratchSlot[kPathSize];

File CreateScratchFile(char* slot, const char* pattern) {
  char directory[kPathSize];
  slot[0] = '\0';
  if (TempDirectory(directory, sizeof directory) == 0) return File();
  for (int n = 1; n <= kScratchNumberLimit; ++n) {
    int length = std::snprintf(slot, kPathSize, pattern, directory, n);
    if (length < 0 || static_cast<size_t>(length) >= kPathSize) break;
    OpenStatus status;
    File file = File::Open(slot, FileMode::CreateNewShareAll, &status);
    if (file.IsOpen()) return file;
    if (status != OpenStatus::AlreadyExists) break;
  }
  slot[0] = '\0';
  return File();
}

namespace {
void DeleteSlot(char* slot) {
  if (slot[0] != '\0') {
    DeletePath(slot);
    slot[0] = '\0';
  }
}
}  // namespace

void DeleteGymScratch() { DeleteSlot(GymScratchSlot); }
void DeletePdxScratch() { DeleteSlot(PdxScratchSlot); }
void DeleteMdxScratch() {
  DeleteSlot(MdxScratchSlot);
  DeletePdxScratch();
}
void DeleteMdcScratch() {
  DeleteSlot(MdcScratchSlot);
  DeletePdxScratch();
}
void DeleteAllScratch() {
  DeletePdxScratch();
  DeleteMdxScratch();
  DeleteMdcScratch();
  DeleteGymScratch();
}

bool WriteWhole(File& file, const void* bytes, uint32_t count) {
  uint32_t written = 0;
  bool ok = file.Write(bytes, count, &written) && written == count;
  file.Close();
  return ok;
}

HeapBlock AllocateBlock(size_t count) {
  return HeapBlock(static_cast<uint8_t*>(std::malloc(count == 0 ? 1 : count)));
}

HeapBlock LoadWholeFile(const char* path, uint32_t* size) {
  File file = File::Open(path, FileMode::ReadShareReadSequential);
  if (!file.IsOpen()) return nullptr;
  uint32_t fileSize = 0;
  if (!file.Size(&fileSize)) return nullptr;
  HeapBlock block = AllocateBlock(fileSize);
  if (!block) return nullptr;
  uint32_t got = 0;
  bool ok = file.Read(block.get(), fileSize, &got);
  *size = got;
  if (!ok || got < fileSize) return nullptr;
  return block;
}

}  // namespace orvela
