// Play lengths of X68000 songs for the playlist, computed from the song when the
// settings ask for them (a loop count of 1 to 99; 0 leaves every song at the default).
#pragma once
#include <cstdint>
#include <vector>

#include "info/mdx_walk.h"
#include "info/title_text.h"
#include "platform/bounded.h"
#include "platform/platform.h"
#include "settings/configuration.h"

namespace orvela {

// Turns the bytes of a song file into the MDX song they stand for (the MDC translation,
// say); false when there is none.
using SongToMdx = bool (*)(ByteView file, std::vector<uint8_t>* mdx);

// With lengths on, the length of the song in file (the whole file): an MDX song itself
// when toMdx is null, else the MDX song toMdx makes of it, timed to lengths.loops loop
// counts plus lengths.fadeMs. *lengthMs is left as it is when lengths are off or the
// song gives no length.
void SongLengthFrom(ByteView file, SongToMdx toMdx, const SongLengthSettings& lengths,
                    int* lengthMs);

// The same with the walk held to other limits than kMdxWalkLimits, which the one above
// and DescribeX68kSong apply.
void SongLengthFrom(ByteView file, SongToMdx toMdx, const SongLengthSettings& lengths,
                    const MdxWalkLimits& limits, int* lengthMs);

// An X68000 song format as its describer needs it: the translation into MDX (null for
// MDX itself), and its title from the whole file in memory or from a file just opened
// (reading only the bytes the title needs).
struct X68kSongFormat {
  SongToMdx toMdx;
  void (*titleFromImage)(ByteView file, TitleText& title);
  void (*titleFromFile)(File& file, TitleText& title);
};

// Title and length of the song at path from one opening of it. With a length asked for
// and lengths on, the file is read whole (when it is not too big to be a song) and
// both answers come from those bytes; otherwise only the title's bytes are read.
// Either output may be null; nothing is opened when both are.
void DescribeX68kSong(const char* path, const X68kSongFormat& format,
                      const SongLengthSettings& lengths, TitleText* title, int* lengthMs);

}  // namespace orvela
