// MDX songs and their PDX banks, made ready for the driver.
#pragma once
#include <cstdint>

#include "prepare/scratch.h"
#include "settings/configuration.h"

namespace orvela {

// pdxDirectory: the caller's 260-byte buffer, empty on entry; searchPaths: where banks
// are looked for after the song's own directory. Answers path itself or MdxScratchSlot.
const char* PrepareMdx(const char* path, char* pdxDirectory, const PdxSearchPathList& searchPaths);

// pdxName: a 260-byte buffer with the bank's name; overwritten with tmp_n.pdx when the
// bank was packed and now lies unpacked in PdxScratchSlot (then true).
bool PreparePdx(const char* musicPath, char* pdxDirectory, char* pdxName,
                const PdxSearchPathList& searchPaths);

HeapBlock FindPdx(const char* musicPath, char* pdxDirectory, const char* pdxName, uint32_t* size,
                  const PdxSearchPathList& searchPaths);

// directory (260 bytes) receives path up to and including its last '/', ':' or '\'.
void DirectoryOf(char* directory, const char* path);

}  // namespace orvela
