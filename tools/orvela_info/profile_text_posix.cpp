#include "profile_reader.h"
#include "unicode_title.h"

namespace orvela::tools {

// Native file names and texts are UTF-8.
std::string SystemTextFromUtf16(const std::u16string& units) { return Utf8FromUtf16(units); }

}  // namespace orvela::tools
