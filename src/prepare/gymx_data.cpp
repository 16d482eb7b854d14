/*
 * Gets the song data out of a GYMX file held in memory. UnpackGymxStream checks the tag and
 * header, then copies stored data or hands packed data to InflateGymxData, which sizes its block
 * before zlib fills it.
 */
#include "prepare/gymx_data.h"

#include <zlib.h>

#include <cstring>

#include "prepare/gymx_layout.h"

namespace orvela {

HeapBlock InflateGymxData(ByteView packed, uint32_t announced, uint64_t limit,
                          uint32_t* produced) {
  *produced = 0;
  uint64_t capacity = announced;
  // Ten packed bytes can fill at most 10 * 1032 + 1024 = 11344 bytes, so an announced 1000000
  // allocates only 11344.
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

HeapBlock UnpackGymxStream(ByteView file, uint32_t* length) {
  uint32_t tag = 0;
  if (!file.LE32(0, &tag) || tag != kGymxTag) return nullptr;  // a plain GYM file
  // A tagged file too short for its header is taken as a plain one as well.
  uint32_t unpackedSize = 0;
  if (!file.LE32(kGymxUnpackedSizeOffset, &unpackedSize)) return nullptr;
  ByteView data = file.From(kGymxHeaderSize);
  // No 32-bit size exceeds this limit, so only short memory or zlib can refuse here.
  if (unpackedSize != 0) return InflateGymxData(data, unpackedSize, 0xFFFFFFFFu, length);
  HeapBlock block = AllocateBlock(data.size);
  if (!block) return nullptr;
  if (data.size != 0) std::memcpy(block.get(), data.data, data.size);
  *length = static_cast<uint32_t>(data.size);
  return block;
}

}  // namespace orvela
