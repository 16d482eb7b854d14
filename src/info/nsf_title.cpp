// NSF titles: the name field followed by the current song and the file's song count.
#include <cstdio>

#include "info/header_reads.h"
#include "info/info_parsers.h"
#include "info/info_readers.h"
#include "nsf/nsf_song.h"
#include "formats/nsf_header.h"

namespace orvela {

void NsfTitleFrom(ByteView head, int currentSong, TitleText& title) {
  NsfHeader header;
  if (!ReadNsfHeader(head, &header)) return;
  AppendFieldText(title, header.name);
  // Appended even to an empty name, so an NSF file never shows the path default.
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, " (%d/%d)", currentSong,
                static_cast<int>(header.songCount));
  AppendString(title, numbers);
}

// NSF files give no length: the driver's song option picks one of their songs.
void DescribeNsf(const char* path, const SongLengthSettings&, TitleText* title, int*) {
  if (!title) return;
  File file = File::Open(path, FileMode::ReadShareRead);
  if (!file.IsOpen()) return;
  // One read covers the header's start and the name field behind it.
  uint8_t buffer[kNsfTitleHeadBytes];
  NsfTitleFrom(ReadHead(file, buffer, sizeof buffer), CurrentSong(), *title);
}

void DescribeNsfImage(ByteView file, const SongLengthSettings&, TitleText* title, int*) {
  if (title) NsfTitleFrom(file, CurrentSong(), *title);
}

}  // namespace orvela
