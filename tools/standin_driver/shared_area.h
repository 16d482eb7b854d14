// The stand-in's side of "MDXDRV work": it creates the mapping, sets it up for
// clients, and reads and answers the request word.
#pragma once
#include <cstdint>

namespace orvela::standin {

struct SharedAreaView {
  void* mapping = nullptr;
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
  void* backing = nullptr;  // the file behind an area smaller than the clients' part
};

// Creates and maps the named area of size bytes; false when the system refuses. An area
// smaller than the clients' part (888 bytes) lies in a temporary file of exactly that
// size: one in the paging file is given a whole page, and a client's larger view of it
// would then be granted, where the system refuses a view larger than a file's mapping.
bool CreateSharedArea(SharedAreaView* area, uint32_t size);
void CloseSharedArea(SharedAreaView* area);

// lock -1, bytes 4 to 63 at 0 (every slot free), the generation, request 0.
void InitialiseSharedArea(const SharedAreaView& area, uint32_t generation);

// Fills the message's bytes up to the end of the clients' part with kUnwrittenByte,
// so that what the next request leaves out does not read as a value.
constexpr uint8_t kUnwrittenByte = 0xA5;
void MarkMessageUnwritten(const SharedAreaView& area);

int32_t ReadRequestWord(const SharedAreaView& area);
void StoreRequestWord(const SharedAreaView& area, int32_t value);
int32_t ReadLockWord(const SharedAreaView& area);
// The driver's own hold on the lock, with the same interlocked steps a client uses.
void TakeLockWord(const SharedAreaView& area);
void ReleaseLockWord(const SharedAreaView& area);
uint8_t ReadSlot(const SharedAreaView& area, int index);
void WriteSlot(const SharedAreaView& area, int index, uint8_t value);

}  // namespace orvela::standin
