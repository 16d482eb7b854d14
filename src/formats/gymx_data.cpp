/*
 * Turns a GYMX file into its plain command stream. ReadGymxSongData checks tag and header and
 * leaves a view into the file; GymxStream then passes that view on or inflates it into a block.
 * UnpackGymxStream runs both and copies stored data, so its caller gets a block either way.
 */
#include "formats/gymx_data.h"

#include <zlib.h>

#include <cstring>

#include "formats/gymx_layout.h"

namespace orvela {

bool IsGymx(ByteView head) {
  uint32_t tag = 0;
  return head.LE32(0, &tag) && tag == kGymxTag;
}

bool ReadGymxSongData(ByteView file, GymxSongData* song) {
  if (!IsGymx(file)) return false;
  uint32_t unpackedSize = 0;
  if (!file.LE32(kGymxUnpackedSizeOffset, &unpackedSize)) return false;
  // The size field ends where the header does, so the read above also proves that this offset lies
  // within the file; the data may be empty.
  song->data = file.From(kGymxHeaderSize);
  song->unpackedSize = unpackedSize;
  return true;
}

namespace {

// Null, with *produced 0, on failure; otherwise *produced is what came out.
HeapBlock InflateGymxData(ByteView packed, uint32_t announced, uint64_t limit,
                          uint32_t* produced) {
  *produced = 0;
  uint64_t capacity = announced;
  uint64_t reachable = MostInflatedFrom(packed.size);
  // Clamped before the limit test: 10 packed bytes announcing 4 GB ask for 11344 bytes and can
  // still pass.
  if (capacity > reachable) capacity = reachable;
  if (capacity > limit) return nullptr;
  HeapBlock block = AllocateBlock(static_cast<size_t>(capacity));
  if (!block) return nullptr;
  uLongf length = static_cast<uLongf>(capacity);
  // length goes in as the room and comes out as the bytes written, which may be fewer than
  // announced.
  if (uncompress(block.get(), &length, packed.data, static_cast<uLong>(packed.size)) != Z_OK) {
    return nullptr;
  }
  *produced = static_cast<uint32_t>(length);
  return block;
}

}  // namespace

bool GymxStream(const GymxSongData& song, uint64_t limit, HeapBlock* block, ByteView* stream) {
  // *block stays untouched here, and UnpackGymxStream knows stored data by its null block.
  if (song.unpackedSize == 0) {
    *stream = song.data;
    return true;
  }
  uint32_t produced = 0;
  *block = InflateGymxData(song.data, song.unpackedSize, limit, &produced);
  if (!*block) return false;
  *stream = ByteView(block->get(), produced);
  return true;
}

HeapBlock UnpackGymxStream(ByteView file, uint32_t* length) {
  GymxSongData song;
  if (!ReadGymxSongData(file, &song)) return nullptr;
  HeapBlock block;
  ByteView stream;
  if (!GymxStream(song, 0xFFFFFFFFu, &block, &stream)) return nullptr;
  if (!block) {
    // Stored data: the scratch file is written from a block of the caller's own.
    block = AllocateBlock(stream.size);
    if (!block) return nullptr;
    if (stream.size != 0) std::memcpy(block.get(), stream.data, stream.size);
  }
  *length = static_cast<uint32_t>(stream.size);
  return block;
}

}  // namespace orvela
