// The play length of an MDX song, timed as the X68000's sound driver sequences it.
#pragma once

#include "info/mdx_walk.h"
#include "platform/bounded.h"

namespace orvela {

// The largest song image the walk takes (the file, or its header with the body
// unpacked): MDX tracks are reached through 16-bit offsets, so real songs are a few
// kilobytes; a bigger one is not timed rather than held in memory.
constexpr size_t kMdxLengthImageLimit = 16u << 20;

// The length of the MDX song in mdxFile (the whole file; an LZX-packed body is unpacked
// first): the time to its loops-th loop count plus fadeMs, or the time to its end when
// it ends first. loops is at least 1. False when the song gives no length: no 0x1A or
// no NUL behind the title, fewer than ten table words, a body that cannot be unpacked,
// or a walk that gives up. Works on a copy of its own; shares nothing between calls.
bool MdxSongLengthMs(ByteView mdxFile, int loops, int fadeMs, int* lengthMs);

// The same within other limits than kMdxWalkLimits, which the one above applies.
bool MdxSongLengthMs(ByteView mdxFile, int loops, int fadeMs, const MdxWalkLimits& limits,
                     int* lengthMs);

}  // namespace orvela
