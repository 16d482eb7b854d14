// MDC songs into MDX: in memory, and into the MDC scratch file for the driver.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/bounded.h"
#include "settings/configuration.h"

namespace orvela {

// The MDX file of the MDC song that mdcFile holds whole, with the PDX name as the song
// gives it: the bytes ConvertMdc writes for a song whose bank needs no unpacking. False
// when it is no MDC song or does not translate (it does not fit the 16-bit offsets and
// jumps of an MDX file); mdx then holds nothing usable.
bool TranslateMdcToMdx(ByteView mdcFile, std::vector<uint8_t>* mdx);

// Translates an MDC song into an MDX file in MdcScratchSlot; answers that slot, or path
// itself when the file is no MDC song or the translation could not be written. The bank
// is prepared as for an MDX song, searched for in searchPaths as well.
const char* ConvertMdc(const char* path, char* pdxDirectory, const PdxSearchPathList& searchPaths);

}  // namespace orvela
