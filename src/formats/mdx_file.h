// The MDX file's frame: the title up to its end byte 0x1A, the PDX bank's name up to
// its NUL, and the body behind it (the offset table and the tracks), which may be an
// LZX image. The driver unpacks no body itself: whoever hands it or times a song works
// on the song with its body unpacked.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bounded.h"

namespace orvela {

constexpr uint8_t kMdxTitleEnd = 0x1A;
// Tracks A to H, P and the eight joined ones: the most an offset table names.
constexpr int kMdxTrackCount = 16;

struct MdxParts {
  ByteView title;    // up to (not including) the first 0x1A
  ByteView pdxName;  // from behind the 0x1A up to (not including) the first NUL
  ByteView body;     // everything behind that NUL
};

// False when the file lacks the 0x1A or the NUL behind it: no song a driver could read.
// Nothing is bounded here; the callers hold the parts to their own limits.
bool SplitMdx(ByteView file, MdxParts* parts);

// The size of the song with its body unpacked: title, 0x1A, name, NUL and the body
// (unpackedBody bytes, LzxUnpackedSize of the body, when that is not 0; else the body
// as it lies).
uint64_t MdxSongSize(const MdxParts& parts, uint32_t unpackedBody);

// Writes those MdxSongSize bytes to out, the body through the LZX decoder when packed.
void WriteMdxSongBytes(const MdxParts& parts, uint32_t unpackedBody, uint8_t* out);

}  // namespace orvela
