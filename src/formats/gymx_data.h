// The song data of GYMX files: found behind the header once, stored or packed with
// zlib, for the GYM length reader and the GYM preparation alike.
#pragma once
#include <cstdint>

#include "formats/whole_file.h"
#include "platform/bounded.h"

namespace orvela {

// The tag at the start of head: a GYMX file rather than a plain GYM stream.
bool IsGymx(ByteView head);

struct GymxSongData {
  ByteView data;              // the file from the end of the header on
  uint32_t unpackedSize = 0;  // as announced; 0 when data is the stream itself
};

// False for a file without the tag, and for a tagged file too short for its header:
// both are played (and timed) as plain streams.
bool ReadGymxSongData(ByteView file, GymxSongData* song);

// The command stream song stands for: *stream views the stored data themselves, or the
// data inflated into *block: a block of the announced size, trusted only as far as
// deflate could fill it from the packed data (see MostInflatedFrom). False when that
// exceeds limit, memory is short or zlib refuses the data.
bool GymxStream(const GymxSongData& song, uint64_t limit, HeapBlock* block, ByteView* stream);

// The plain command stream a GYMX file carries, in a block of its own, with its length
// in *length. Null for anything the driver plays as it lies (no tag, or a tagged file
// too short for its header) and when the data cannot be had (damaged, or memory short).
HeapBlock UnpackGymxStream(ByteView file, uint32_t* length);

}  // namespace orvela
