// MDX songs in memory: the header the preparation reads, and the song it writes back
// with an unpacked body or a new bank name.
#pragma once
#include <cstdint>

#include "platform/bounded.h"
#include "formats/whole_file.h"

namespace orvela {

struct MdxHeader {
  char title[kPathSize];    // NUL-terminated; a NUL inside the title ends it here
  char pdxName[kPathSize];  // the bank's name, NUL-terminated
  ByteView body;            // everything behind the name's NUL
};

// Title up to the first 0x1A, the bank's name up to the first NUL after it, the body
// behind that. A song without either end byte, or with a title or name of 260 bytes
// or more, has no header the driver could read either: false, and the preparation
// treats it like a song that cannot be loaded.
bool ReadMdxHeader(ByteView file, MdxHeader* header);

// The song as the driver is to get it: title, 0x1A, the bank's name, NUL, then the
// body, unpacked when it is LZX-packed. Null, when nothing has to change (a plain body
// and bankRenamed false: the driver plays the song where it lies) and when the block
// cannot be had.
HeapBlock RewriteMdx(const MdxHeader& header, bool bankRenamed, uint32_t* size);

}  // namespace orvela
