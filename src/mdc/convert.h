#pragma once

namespace orvela {

// Translates an MDC song into an MDX file in MdcScratchSlot; answers that slot, or path
// itself when the file is no MDC song or the translation could not be written.
const char* ConvertMdc(const char* path, char* pdxDirectory);

}  // namespace orvela
