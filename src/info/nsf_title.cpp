// NSF titles: the name field followed by the current song and the file's song count.
#include <cstdio>

#include "info/header_reads.h"
#include "info/info_readers.h"
#include "nsf/nsf.h"

namespace orvela {

namespace {
constexpr size_t kNameAt = 14;
constexpr size_t kNameBytes = 32;
}  // namespace

void ReadNsfTitle(const char* path, TitleText& title) {
  File file = File::Open(path, FileMode::ReadShareRead);
  if (!file.IsOpen()) return;
  // One read covers the header's start and the name field behind it.
  uint8_t buffer[kNameAt + kNameBytes];
  ByteView head = ReadHead(file, buffer, sizeof buffer);
  uint32_t magic = 0;
  uint8_t songs = 0;
  if (!head.BE32(0, &magic) || magic != kNsfMagic) return;
  head.U8(kNsfSongCountAt, &songs);  // stays 0 for a file that ends before it
  AppendFieldText(title, Slice(head, kNameAt, kNameBytes));
  // Appended even to an empty name, so an NSF file never shows the path default.
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, " (%d/%d)", CurrentSong(), static_cast<int>(songs));
  AppendString(title, numbers);
}

}  // namespace orvela
