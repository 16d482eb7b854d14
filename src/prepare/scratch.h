// Scratch files in the temporary directory, remembered in four slots.
#pragma once
#include <cstdint>

#include "platform/bounded.h"
#include "platform/platform.h"
// Every preparation loads the file it prepares before it writes a scratch file.
#include "formats/whole_file.h"

namespace orvela {

extern char GymScratchSlot[kPathSize];
extern char MdcScratchSlot[kPathSize];
extern char MdxScratchSlot[kPathSize];
extern char PdxScratchSlot[kPathSize];

// Copies of a song, and of the bank beside it, that the host named by a path with no
// ANSI form: the driver and the preparations read ANSI paths only. They live from the
// Play that made them to the next such Play or the quit, through a playback and past
// every DeleteAllScratch of CreatePlayer, which runs after they are made.
extern char CopySongScratchSlot[kPathSize];
extern char CopyBankScratchSlot[kPathSize];
void DeleteCopyScratch();

constexpr const char* kGymScratchPattern = "%stmp_%d.gym";
constexpr const char* kMdxScratchPattern = "%stmp_%d.mdx";
constexpr const char* kPdxScratchPattern = "%stmp_%d.pdx";

// The highest n tried for "tmp_n": the search moves on only past names that exist
// already, so this bound is reached only in a directory crowded with stale files.
constexpr int kScratchNumberLimit = 10000;

// Creates the first free tmp_n file of the pattern in the temporary directory and
// leaves its path in slot. On failure (no temporary directory, a path that does not
// fit, any failure other than an existing name, or the bound on n) the file is not
// open and the slot is empty.
File CreateScratchFile(char* slot, const char* pattern);

void DeleteGymScratch();
void DeletePdxScratch();
void DeleteMdxScratch();  // then DeletePdxScratch
void DeleteMdcScratch();  // then DeletePdxScratch
void DeleteAllScratch();  // PDX, MDX, MDC, GYM

// Writes all of count bytes to a freshly created scratch file and closes it. A failed
// or short write is not success: the caller then abandons its preparation.
bool WriteWhole(File& file, const void* bytes, uint32_t count);

}  // namespace orvela
