// The per-format describers behind the description table: title and length of one
// file from a single opening of it (for shared reading, existing files only), reading
// just the bytes its format needs, and each in memory for a file whose bytes are all
// there. An output is left untouched when the file cannot be opened or is not of its
// format, or the format gives no such answer; either output may be null, and one
// that is null is not computed. lengths says whether, and how, X68000 songs are timed.
#pragma once

#include "info/title_text.h"
#include "platform/bounded.h"
#include "settings/configuration.h"

namespace orvela {

void DescribeMdx(const char* path, const SongLengthSettings& lengths, TitleText* title,
                 int* lengthMs);
void DescribeMdc(const char* path, const SongLengthSettings& lengths, TitleText* title,
                 int* lengthMs);
void DescribeNsf(const char* path, const SongLengthSettings& lengths, TitleText* title,
                 int* lengthMs);
void DescribeSpc(const char* path, const SongLengthSettings& lengths, TitleText* title,
                 int* lengthMs);
void DescribeGym(const char* path, const SongLengthSettings& lengths, TitleText* title,
                 int* lengthMs);

void DescribeMdxImage(ByteView file, const SongLengthSettings& lengths, TitleText* title,
                      int* lengthMs);
void DescribeMdcImage(ByteView file, const SongLengthSettings& lengths, TitleText* title,
                      int* lengthMs);
void DescribeNsfImage(ByteView file, const SongLengthSettings& lengths, TitleText* title,
                      int* lengthMs);
void DescribeSpcImage(ByteView file, const SongLengthSettings& lengths, TitleText* title,
                      int* lengthMs);
void DescribeGymImage(ByteView file, const SongLengthSettings& lengths, TitleText* title,
                      int* lengthMs);

}  // namespace orvela
