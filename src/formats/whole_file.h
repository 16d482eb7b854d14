// Heap blocks and whole-file loading, shared by every reader of the module that needs a
// file's bytes in memory: the preparations, the MDC conversion and the length readers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/platform.h"

namespace orvela {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using HeapBlock = std::unique_ptr<uint8_t[], FreeDeleter>;

// Allocates count bytes (at least one, so an empty file still gets a valid block);
// null when the heap refuses.
HeapBlock AllocateBlock(size_t count);

// Every byte of the file in one heap block, or null. *size is written only by the
// read itself, so on the earlier failures it keeps what the caller had there; after a
// short read it holds the count read, and the answer is null.
HeapBlock LoadWholeFile(const char* path, uint32_t* size);

// The same for a file already open, read from its current position, which must be the
// start: the answers are LoadWholeFile's. The GYM length reader opens a file once for
// its head and loads it whole only when the head shows it is longer.
HeapBlock ReadWholeOpenFile(File& file, uint32_t* size);

}  // namespace orvela
