#include "prepare/scratch.h"

#include <cstdio>

namespace orvela {

char GymScratchSlot[kPathSize];
char MdcScratchSlot[kPathSize];
char MdxScratchSlot[kPathSize];
char PdxScratchSlot[kPathSize];
char CopySongScratchSlot[kPathSize];
char CopyBankScratchSlot[kPathSize];

File CreateScratchFile(char* slot, const char* pattern) {
  char directory[kPathSize];
  slot[0] = '\0';
  if (TempDirectory(directory, sizeof directory) == 0) return File();
  for (int n = 1; n <= kScratchNumberLimit; ++n) {
    int length = std::snprintf(slot, kPathSize, pattern, directory, n);
    if (length < 0 || static_cast<size_t>(length) >= kPathSize) break;
    OpenStatus status;
    // Opening only as a new file tests and takes the name in one step: with tmp_1 and tmp_2
    // present, the third pass gets tmp_3.
    File file = File::Open(slot, FileMode::CreateNewShareAll, &status);
    if (file.IsOpen()) return file;
    if (status != OpenStatus::AlreadyExists) break;
  }
  // The slot may still hold the name of a file this call did not create, which a later DeleteSlot
  // would remove.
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
void DeleteCopyScratch() {
  DeleteSlot(CopySongScratchSlot);
  DeleteSlot(CopyBankScratchSlot);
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

}  // namespace orvela
