// Play lengths of X68000 songs for the playlist, computed from the song when the
// settings ask for them (SongLoops 1 to 99; 0 leaves every song at the default).
#pragma once
#include <cstdint>
#include <vector>

#include "info/mdx_walk.h"
#include "platform/bounded.h"

namespace orvela {

// Turns the bytes of a song file into the MDX song they stand for (the MDC translation,
// say); false when there is none.
using SongToMdx = bool (*)(ByteView file, std::vector<uint8_t>* mdx);

// With lengths on, the length of the song in file (the whole file): an MDX song itself
// when toMdx is null, else the MDX song toMdx makes of it, timed to SongLoops loop
// counts plus SongFadeMs. *lengthMs is left as it is when lengths are off or the song
// gives no length.
void SongLengthFrom(ByteView file, SongToMdx toMdx, int* lengthMs);

// The same with the walk held to other limits than kMdxWalkLimits, which the one above
// and ReadSongLength apply.
void SongLengthFrom(ByteView file, SongToMdx toMdx, const MdxWalkLimits& limits, int* lengthMs);

// The same for the file at path, read whole for it. With lengths off nothing is opened.
void ReadSongLength(const char* path, SongToMdx toMdx, int* lengthMs);

}  // namespace orvela
