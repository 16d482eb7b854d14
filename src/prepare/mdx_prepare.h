// MDX songs and their PDX banks, made ready for the driver.
#pragma once
#include <cstdint>

#include "prepare/scratch.h"

namespace orvela {

// pdxDirectory: the caller's 260-byte buffer, empty on entry. Answers path itself or
// MdxScratchSlot.
const char* PrepareMdx(const char* path, char* pdxDirectory);

// pdxName: a 260-byte buffer with the bank's name; overwritten with tmp_n.pdx when the
// bank was packed and now lies unpacked in PdxScratchSlot (then true).
bool PreparePdx(const char* musicPath, char* pdxDirectory, char* pdxName);

HeapBlock FindPdx(const char* musicPath, char* pdxDirectory, const char* pdxName, uint32_t* size);

// directory (260 bytes) receives path up to and including its last '/', ':' or '\'.
void DirectoryOf(char* directory, const char* path);

}  // namespace orvela
