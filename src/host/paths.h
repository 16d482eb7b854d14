// Path and extension routines behind every file-type decision of the module.
#pragma once
#include <cstddef>

namespace orvela {

// dst receives src without its extension (the last dot not followed by a separator
// and everything behind it). Double-byte characters are stepped over whole. A result
// that does not fit dstSize is cut at dstSize - 1 bytes.
void StripExtension(char* dst, size_t dstSize, const char* src);

// dst receives the extension of path without its dot, or "" when there is none.
// An extension that does not fit dstSize leaves dst empty and answers false: such a
// path matches no list (see PathExtensionIn).
bool ExtensionOf(char* dst, size_t dstSize, const char* path);

// 1 when ext equals one of the ';'-separated entries of list, ignoring case.
int ExtensionInList(const char* ext, const char* list);

// ExtensionOf into a buffer of bufferSize bytes followed by ExtensionInList; a path
// whose extension does not fit the buffer is in no list.
bool PathExtensionIn(const char* path, const char* list, size_t bufferSize = 128);

}  // namespace orvela
