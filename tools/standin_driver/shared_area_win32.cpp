#include <windows.h>

#include <cstring>

#include "mdxdrv.h"
#include "shared_area.h"

namespace orvela::standin {
namespace {

// No bounds check: the area must reach past offset + 4. Views start on an allocation boundary, so
// offsets that are multiples of 4 give the alignment interlocked calls need.
volatile LONG* Word(const SharedAreaView& area, uint32_t offset) {
  return reinterpret_cast<volatile LONG*>(area.bytes + offset);
}

}  // namespace

// A file of its own in the temporary directory, gone once its last handle is.
HANDLE SmallAreaBacking() {
  char directory[MAX_PATH];
  char path[MAX_PATH];
  DWORD n = GetTempPathA(sizeof directory, directory);
  if (n == 0 || n >= sizeof directory || GetTempFileNameA(directory, "sad", 0, path) == 0) {
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                     nullptr);
}

bool CreateSharedArea(SharedAreaView* area, uint32_t size) {
  HANDLE backing = INVALID_HANDLE_VALUE;
  if (size < mdxdrv::kClientPartEnd) {
    backing = SmallAreaBacking();
    if (backing == INVALID_HANDLE_VALUE) return false;
  }
  HANDLE mapping = CreateFileMappingA(backing, nullptr, PAGE_READWRITE, 0, size, mdxdrv::kAreaName);
  void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size) : nullptr;
  if (view == nullptr) {
    if (mapping) CloseHandle(mapping);
    if (backing != INVALID_HANDLE_VALUE) CloseHandle(backing);
    return false;
  }
  area->mapping = mapping;
  area->bytes = static_cast<uint8_t*>(view);
  area->size = size;
  area->backing = backing == INVALID_HANDLE_VALUE ? nullptr : backing;
  return true;
}

void CloseSharedArea(SharedAreaView* area) {
  if (area->bytes) UnmapViewOfFile(area->bytes);
  if (area->mapping) CloseHandle(area->mapping);
  if (area->backing) CloseHandle(area->backing);
  *area = SharedAreaView{};
}

void InitialiseSharedArea(const SharedAreaView& area, uint32_t generation) {
  // Request first, so no client sees an old request next to the new generation.
  InterlockedExchange(Word(area, mdxdrv::kRequestOffset), 0);
  // Clears bytes 4 to 63, slots included, but leaves out the lock word at 0, which must not look
  // free or change hands before the rest is ready.
  std::memset(area.bytes + 4, 0, mdxdrv::kRequestOffset - 4);
  *Word(area, mdxdrv::kGenerationOffset) = static_cast<LONG>(generation);
  MemoryBarrier();
  // Freed last, behind the barrier, so whoever then takes the lock finds the new generation and
  // empty slots.
  InterlockedExchange(Word(area, mdxdrv::kLockOffset), -1);
}

void MarkMessageUnwritten(const SharedAreaView& area) {
  uint32_t end = area.size < mdxdrv::kClientPartEnd ? area.size : mdxdrv::kClientPartEnd;
  if (mdxdrv::kMessageOffset < end) {
    std::memset(area.bytes + mdxdrv::kMessageOffset, kUnwrittenByte, end - mdxdrv::kMessageOffset);
  }
}

int32_t ReadRequestWord(const SharedAreaView& area) {
  LONG value = *Word(area, mdxdrv::kRequestOffset);
  MemoryBarrier();  // the message is read only after the word that announced it
  return value;
}

void StoreRequestWord(const SharedAreaView& area, int32_t value) {
  // The interlocked store also orders the reply bytes before the word.
  InterlockedExchange(Word(area, mdxdrv::kRequestOffset), value);
}

int32_t ReadLockWord(const SharedAreaView& area) { return *Word(area, mdxdrv::kLockOffset); }

// Does not wait: from -1 the word goes to 0, and a client that increments it afterwards gets 1 and
// sees it is taken.
void TakeLockWord(const SharedAreaView& area) { InterlockedIncrement(Word(area, mdxdrv::kLockOffset)); }

void ReleaseLockWord(const SharedAreaView& area) {
  // Takes back just the driver's own step instead of storing -1, so increments made by clients
  // meanwhile still count.
  InterlockedDecrement(Word(area, mdxdrv::kLockOffset));
}

uint8_t ReadSlot(const SharedAreaView& area, int index) {
  return reinterpret_cast<volatile uint8_t*>(area.bytes)[mdxdrv::kSlotsOffset + index];
}

void WriteSlot(const SharedAreaView& area, int index, uint8_t value) {
  reinterpret_cast<volatile uint8_t*>(area.bytes)[mdxdrv::kSlotsOffset + index] = value;
}

}  // namespace orvela::standin
