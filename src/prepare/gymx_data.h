// The song data of GYMX files, in memory: inflated for the GYM length reader, taken out
// whole for the GYM preparation.
#pragma once
#include <cstdint>

#include "platform/bounded.h"
#include "prepare/whole_file.h"

namespace orvela {

// The packed song data of a GYMX file inflated into a block of the announced size,
// trusted only as far as deflate could fill it from packed (see MostInflatedFrom).
// Null, with *produced 0, when that exceeds limit, memory is short or zlib refuses
// the data; otherwise *produced is what came out.
HeapBlock InflateGymxData(ByteView packed, uint32_t announced, uint64_t limit,
                          uint32_t* produced);

// The plain command stream a GYMX file carries: its song data from the end of the
// header on, inflated when the header announces an unpacked size, with its length in
// *length. Null for anything the driver plays as it lies (no tag, or a tagged file too
// short for its header) and when the data cannot be had (damaged, or memory short).
HeapBlock UnpackGymxStream(ByteView file, uint32_t* length);

}  // namespace orvela
