#pragma once
#include <cstdint>

#include "platform/bounded.h"
#include "prepare/scratch.h"

namespace orvela {

// A GYMX file becomes a plain GYM stream in GymScratchSlot; anything else passes.
const char* PrepareGym(const char* path);

// The packed song data of a GYMX file inflated into a block of the announced size,
// trusted only as far as deflate could fill it from packed (see MostInflatedFrom).
// Null, with *produced 0, when that exceeds limit, memory is short or zlib refuses
// the data; otherwise *produced is what came out.
HeapBlock InflateGymxData(ByteView packed, uint32_t announced, uint64_t limit,
                          uint32_t* produced);

}  // namespace orvela
