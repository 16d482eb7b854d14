// The per-format readers behind DescribeFile. Each opens the file for shared reading
// (existing files only), reads just the header bytes its format needs, and leaves its
// output untouched when the file cannot be opened or is not of its format.
#pragma once
#include <cstddef>
#include <cstdint>

#include "info/title_text.h"

namespace orvela {

void ReadMdxTitle(const char* path, TitleText& title);
void ReadMdcTitle(const char* path, TitleText& title);
void ReadNsfTitle(const char* path, TitleText& title);
void ReadSpcTitle(const char* path, TitleText& title);
void ReadSpcLength(const char* path, int* lengthMs);
// The GYM readers test the extension against "GYM" themselves (in a 32-byte buffer).
void ReadGymTitle(const char* path, TitleText& title);
void ReadGymLength(const char* path, int* lengthMs);

// Title and length of one SPC or GYM file from a single opening of it; either output
// may be null. The Read* entries above are these with one output.
void DescribeSpc(const char* path, TitleText* title, int* lengthMs);
void DescribeGym(const char* path, TitleText* title, int* lengthMs);

// Milliseconds of a GYM command stream at 60 frames per second.
int CountGymFrames(const uint8_t* data, size_t size);

// The largest unpacked GYMX song data the length reader allocates for: over 300 hours
// of bare frame waits, far beyond any real song.
constexpr uint32_t kGymStreamLimit = 64u << 20;

}  // namespace orvela
