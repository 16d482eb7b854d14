#include "prepare/gym_prepare.h"

#include <zlib.h>

#include <cstring>

#include "settings/paths.h"
#include "prepare/bytes.h"
#include "prepare/gymx_layout.h"
#include "prepare/scratch.h"

namespace orvela {

namespace {

// The command stream of a GYMX file, written whole to a new GYM scratch file.
bool WriteGymScratch(ByteView file) {
  if (file.size < 4 || ReadLE32(file.data) != kGymxTag) return false;  // a plain GYM file
  // A tagged file too short for its header is taken as a plain one as well.
  if (file.size < kGymxHeaderSize) return false;
  uint32_t unpackedSize = ReadLE32(file.data + kGymxUnpackedSizeOffset);
  ByteView data = file.From(kGymxHeaderSize);

  HeapBlock block;
  uint32_t length = 0;
  if (unpackedSize != 0) {
    block = InflateGymxData(data, unpackedSize, 0xFFFFFFFFu, &length);
    if (!block) return false;
  } else {
    block = AllocateBlock(data.size);
    if (!block) return false;
    if (data.size != 0) std::memcpy(block.get(), data.data, data.size);
    length = static_cast<uint32_t>(data.size);
  }

  File scratch = CreateScratchFile(GymScratchSlot, kGymScratchPattern);
  if (!scratch.IsOpen()) return false;
  return WriteWhole(scratch, block.get(), length);
}

}  // namespace

HeapBlock InflateGymxData(ByteView packed, uint32_t announced, uint64_t limit,
                          uint32_t* produced) {
  *produced = 0;
  uint64_t capacity = announced;
  uint64_t reachable = MostInflatedFrom(packed.size);
  if (capacity > reachable) capacity = reachable;
  if (capacity > limit) return nullptr;
  HeapBlock block = AllocateBlock(static_cast<size_t>(capacity));
  if (!block) return nullptr;
  uLongf length = static_cast<uLongf>(capacity);
  if (uncompress(block.get(), &length, packed.data, static_cast<uLong>(packed.size)) != Z_OK) {
    return nullptr;
  }
  *produced = static_cast<uint32_t>(length);
  return block;
}

const char* PrepareGym(const char* path) {
  if (!PathExtensionIn(path, "GYM")) return path;
  DeleteGymScratch();
  const char* result = path;
  {
    uint32_t size = 0;
    HeapBlock file = LoadWholeFile(path, &size);
    if (file && WriteGymScratch(ByteView(file.get(), size))) result = GymScratchSlot;
  }
  if (result == path) DeleteGymScratch();
  return result;
}

}  // namespace orvela
