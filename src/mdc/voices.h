// MDC voice entries turned into the 27-byte voice records of an MDX file.
#pragma once
#include <cstddef>

#include "mdc/mdx_writer.h"
#include "platform/bounded.h"

namespace orvela {

constexpr size_t kMdcVoiceEntryBytes = 30;  // length word, number bytes, 26 parameters
constexpr size_t kMdxVoiceParameters = 26;

// Writes one record per entry of the voice block at image position block: as many as
// its count says, while entries start inside the block's length. A block whose six
// header bytes lie outside the file has no voices; the first entry that does not lie
// wholly inside the file ends the copy, and so does an entry whose length is 0 (after
// its own record).
void CopyVoices(MdxWriter* writer, ByteView image, size_t block);

}  // namespace orvela
