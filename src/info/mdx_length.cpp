// From the file to the walk: the header, the body unpacked when it is an LZX image (by
// the test and the decoder that preparation uses, so the walk sees what the driver
// gets), the offset table and the number of tracks; then the walk's time in
// milliseconds.
#include "info/mdx_length.h"

#include <cstring>
#include <new>
#include <utility>

#include "info/mdx_walk.h"
#include "prepare/lzx.h"

namespace orvela {

namespace {

constexpr uint8_t kTitleEnd = 0x1A;
constexpr size_t kFewestTableWords = 1 + kMdxFirstTracks;  // voices, then tracks 0 to 8
constexpr size_t kFullTableWords = 1 + kMdxTrackSlots;
// A 17-word table takes 34 bytes, so in a 16-track file no offset of the first ten
// words points inside it.
constexpr uint32_t kFullTableBytes = 2 * kFullTableWords;

// The offset of the body: behind the NUL that ends the PDX name, which follows the
// first 0x1A. 0 when the file lacks either byte.
size_t BodyOffset(ByteView file) {
  if (file.size == 0) return 0;
  const void* titleEnd = std::memchr(file.data, kTitleEnd, file.size);
  if (!titleEnd) return 0;
  size_t nameStart = static_cast<size_t>(static_cast<const uint8_t*>(titleEnd) - file.data) + 1;
  const void* nameEnd = std::memchr(file.data + nameStart, 0, file.size - nameStart);
  if (!nameEnd) return 0;
  return static_cast<size_t>(static_cast<const uint8_t*>(nameEnd) - file.data) + 1;
}

// The walk's copy of the song: the file as it is, or its header followed by the
// unpacked body.
bool CopySong(ByteView file, size_t bodyOffset, std::vector<uint8_t>* song) {
  ByteView body = file.From(bodyOffset);
  uint32_t unpacked = LzxUnpackedSize(body);
  size_t size = unpacked != 0 ? bodyOffset + unpacked : file.size;
  if (size > kMdxLengthImageLimit) return false;
  try {
    song->resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (unpacked == 0) {
    std::memcpy(song->data(), file.data, file.size);
  } else {
    std::memcpy(song->data(), file.data, bodyOffset);
    LzxDecode(body, song->data() + bodyOffset, unpacked);
  }
  return true;
}

// Track places from the offset table at tableStart; the track count by the table's
// room: 16 when there is room for 17 words and none of the first ten points inside them.
bool StartWalk(size_t tableStart, MdxWalk* walk) {
  ByteView song(walk->song.data(), walk->song.size());
  if (!song.Has(tableStart, 2 * kFewestTableWords)) return false;
  uint32_t words[kFullTableWords] = {};
  bool full = song.Has(tableStart, kFullTableBytes);
  for (size_t i = 0; i < kFullTableWords; ++i) {
    if (i >= kFewestTableWords && !full) break;
    song.BE16(tableStart + 2 * i, &words[i]);
    if (i < kFewestTableWords && words[i] < kFullTableBytes) full = false;
  }
  walk->trackCount = full ? kMdxTrackSlots : kMdxFirstTracks;
  for (int t = 0; t < walk->trackCount; ++t) walk->tracks[t].position = tableStart + words[1 + t];
  return true;
}

// Units of 256 microseconds to milliseconds, to the nearest: units * 256 / 1000 never
// lies halfway between two.
int UnitsToMs(uint64_t units) { return static_cast<int>((units * 256 + 500) / 1000); }

}  // namespace

bool MdxSongLengthMs(ByteView mdxFile, int loops, int fadeMs, int* lengthMs) {
  return MdxSongLengthMs(mdxFile, loops, fadeMs, kMdxWalkLimits, lengthMs);
}

bool MdxSongLengthMs(ByteView mdxFile, int loops, int fadeMs, const MdxWalkLimits& limits,
                     int* lengthMs) {
  size_t bodyOffset = BodyOffset(mdxFile);
  if (bodyOffset == 0) return false;
  // Read ahead first; a walk that gives up that way may have given up only for reading
  // ahead, so it is walked again, step by step, from a fresh copy.
  MdxWalkResult result;
  for (bool readAhead : {true, false}) {
    MdxWalk walk;
    walk.limits = limits;
    walk.readAhead = readAhead;
    if (!CopySong(mdxFile, bodyOffset, &walk.song) || !StartWalk(bodyOffset, &walk)) return false;
    MarkTrackRegions(walk);
    result = RunMdxWalk(walk, loops);
    if (result.end != MdxWalkEnd::GaveUp) break;
  }
  if (result.end == MdxWalkEnd::GaveUp) return false;
  *lengthMs = UnitsToMs(result.units) + (result.end == MdxWalkEnd::LoopsReached ? fadeMs : 0);
  return true;
}

}  // namespace orvela
