// LZX images of the X68000 world: a header with the tag "LZX " and the unpacked size,
// a marker, and an LZ77 stream with one flag bit per item.
#pragma once
#include <cstdint>

#include "platform/bounded.h"
#include "formats/whole_file.h"

namespace orvela {

// 0 when the image is not packed: no tag, too short for its header, a size of 0, or a
// size beyond 256 bytes per image byte, which no stream could produce (a damaged header).
uint32_t LzxUnpackedSize(ByteView image);

// Unpacks image into out (outSize bytes, normally LzxUnpackedSize). Stays inside the
// image, out and the output produced so far; bytes the stream leaves unwritten are 0.
void LzxDecode(ByteView image, uint8_t* out, uint32_t outSize);

// The same result decoded one item at a time with every read and write checked on its
// own: the plain form that LzxDecode must equal byte for byte, kept for comparison.
void LzxDecodeExact(ByteView image, uint8_t* out, uint32_t outSize);

// The image unpacked into a heap block of its announced size (in *size); null when it
// is not packed or the block cannot be had.
HeapBlock UnpackLzx(ByteView image, uint32_t* size);

}  // namespace orvela
