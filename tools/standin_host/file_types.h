// The file types a module offers in its record, as the host reads them to decide which
// files of a folder go into the playlist. The host keeps this reading of its own.
#pragma once
#include <string>
#include <vector>

namespace orvela::standin {

// The extensions of a record's file-type list: pairs of strings, an extension list
// ("MDX" or "GYM;GYMX") and its description, each with its NUL, the whole ended by an
// empty string. As in the real host, the first empty extension list ends the list. Upper
// case, in the order offered; a null list offers nothing.
std::vector<std::string> OfferedExtensions(const char* fileTypes);

// True when name's extension (after its last dot) is one of extensions, ignoring case.
bool IsOfferedName(const std::string& name, const std::vector<std::string>& extensions);

// The playlist's name order: case is ignored (as Windows file names ignore it), then
// the bytes decide, so that the order is the same on every run. isLeadByte, when
// given, tells the first bytes of double-byte characters, whose second byte is left
// as it is.
bool NameBefore(const std::string& a, const std::string& b,
                bool (*isLeadByte)(unsigned char) = nullptr);

}  // namespace orvela::standin
