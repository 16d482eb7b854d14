// The per-format readers behind DescribeFile: the file access above the parsers of
// info_parsers.h. Each opens the file for shared reading (existing files only), reads
// just the bytes its format needs, and leaves its output untouched when the file
// cannot be opened or is not of its format.
#pragma once

#include "info/title_text.h"

namespace orvela {

void ReadMdxTitle(const char* path, TitleText& title);
void ReadMdcTitle(const char* path, TitleText& title);
void ReadNsfTitle(const char* path, TitleText& title);

// Title and length of one SPC or GYM file from a single opening of it; either output
// may be null.
void DescribeSpc(const char* path, TitleText* title, int* lengthMs);
void DescribeGym(const char* path, TitleText* title, int* lengthMs);

}  // namespace orvela
