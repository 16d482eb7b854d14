// From the file to the walk: the header, the body unpacked when it is an LZX image (by
// the test and the decoder that preparation uses, so the walk sees what the driver
// gets), the offset table and the number of tracks; then the walk's time in
// milliseconds.
#include "info/mdx_length.h"

#include <cstring>
#include <new>
#include <utility>

#include "formats/lzx.h"
#include "formats/mdx_file.h"
#include "info/mdx_walk.h"

namespace orvela {

namespace {

constexpr size_t kFewestTableWords = 1 + kMdxFirstTracks;  // voices, then tracks 0 to 8
constexpr size_t kFullTableWords = 1 + kMdxTrackCount;
// A 17-word table takes 34 bytes, so in a 16-track file no offset of the first ten
// words points inside it.
constexpr uint32_t kFullTableBytes = 2 * kFullTableWords;

// The walk's copy of the song: its header followed by the body, unpacked when packed.
bool CopySong(const MdxParts& parts, std::vector<uint8_t>* song) {
  uint32_t unpacked = LzxUnpackedSize(parts.body);
  uint64_t size = MdxSongSize(parts, unpacked);
  if (size > kMdxLengthImageLimit) return false;
  try {
    song->resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  WriteMdxSongBytes(parts, unpacked, song->data());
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
  walk->trackCount = full ? kMdxTrackCount : kMdxFirstTracks;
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
  MdxParts parts;
  if (!SplitMdx(mdxFile, &parts)) return false;
  size_t bodyOffset = mdxFile.size - parts.body.size;
  // Read ahead first; a walk that gives up that way may have given up only for reading
  // ahead, so it is walked again, step by step, from a fresh copy.
  MdxWalkResult result;
  for (bool readAhead : {true, false}) {
    MdxWalk walk;
    walk.limits = limits;
    walk.readAhead = readAhead;
    if (!CopySong(parts, &walk.song) || !StartWalk(bodyOffset, &walk)) return false;
    MarkTrackRegions(walk);
    result = RunMdxWalk(walk, loops);
    if (result.end != MdxWalkEnd::GaveUp) break;
  }
  if (result.end == MdxWalkEnd::GaveUp) return false;
  *lengthMs = UnitsToMs(result.units) + (result.end == MdxWalkEnd::LoopsReached ? fadeMs : 0);
  return true;
}

}  // namespace orvela
