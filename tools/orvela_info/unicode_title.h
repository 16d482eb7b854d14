// The title the player's Unicode mode shows: UTF-16 from the module, as UTF-8 here.
#pragma once
#include <string>

#include "settings/configuration.h"

namespace orvela::tools {

std::u16string Utf16FromUtf8(const std::string& utf8);
std::string Utf8FromUtf16(const std::u16string& units);
// The units as the module writes them into the host's buffer: little-endian, in hex.
std::string HexOfUtf16(const std::u16string& units);

// The Unicode record's GetFileInfo title of the file at path (the bytes that open it),
// whose UTF-8 form makes the default title, with the configuration's tag code page.
std::u16string UnicodeTitle(const Configuration& configuration, const std::string& path,
                            const std::string& pathUtf8);

}  // namespace orvela::tools
