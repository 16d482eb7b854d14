#include <windows.h>

#include <cstring>

#include "mdxdrv.h"
#include "shared_area.h"

namespace orvela::standin {
namespace {

volatile LONG* Word(const SharedAreaView& area, uint32_t offset) {
  return reinterpret_cast<volatile LONG*>(area.bytes + offset);
}

}  // namespace

bool CreateSharedArea(SharedAreaView* area, uint32_t size) {
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                      mdxdrv::kAreaName);
  if (mapping == nullptr) return false;
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
  if (view == nullptr) {
    CloseHandle(mapping);
    return false;
  }
  area->mapping = mapping;
  area->bytes = static_cast<uint8_t*>(view);
  area->size = size;
  return true;
}

void CloseSharedArea(SharedAreaView* area) {
  if (area->bytes) UnmapViewOfFile(area->bytes);
  if (area->mapping) CloseHandle(area->mapping);
  *area = SharedAreaView{};
}

void InitialiseSharedArea(const SharedAreaView& area, uint32_t generation) {
  // Request first, so no client sees an old request next to the new generation.
  InterlockedExchange(Word(area, mdxdrv::kRequestOffset), 0);
  std::memset(area.bytes + 4, 0, mdxdrv::kRequestOffset - 4);
  *Word(area, mdxdrv::kGenerationOffset) = static_cast<LONG>(generation);
  MemoryBarrier();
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

void TakeLockWord(const SharedAreaView& area) { InterlockedIncrement(Word(area, mdxdrv::kLockOffset)); }

void ReleaseLockWord(const SharedAreaView& area) {
  InterlockedDecrement(Word(area, mdxdrv::kLockOffset));
}

uint8_t ReadSlot(const SharedAreaView& area, int index) {
  return reinterpret_cast<volatile uint8_t*>(area.bytes)[mdxdrv::kSlotsOffset + index];
}

void WriteSlot(const SharedAreaView& area, int index, uint8_t value) {
  reinterpret_cast<volatile uint8_t*>(area.bytes)[mdxdrv::kSlotsOffset + index] = value;
}

}  // namespace orvela::standin
