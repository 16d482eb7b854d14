// The whole MDX file of one MDC song: title, PDX name, offset table, the sixteen
// tracks and the voice records, written through one writer. The module's conversion
// and the user's converter share it.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/mdc_layout.h"
#include "mdc/mdx_writer.h"
#include "platform/bounded.h"

namespace orvela {

// image is the whole MDC file, accepted by ReadMdcHeader; pdxName the name to write
// (empty for none). False when the song can't be told in MDX (a track offset or a jump
// that its 16-bit word can't hold) or memory ran out; the output is then unusable.
bool WriteMdxSong(MdxWriter* writer, ByteView image, const MdcHeader& header, ByteView pdxName);

// WriteMdxSong into a fresh writer; mdx gets what it wrote (all of the file when the
// answer is true).
bool TranslateMdcSong(ByteView image, const MdcHeader& header, ByteView pdxName,
                      std::vector<uint8_t>* mdx);

}  // namespace orvela
