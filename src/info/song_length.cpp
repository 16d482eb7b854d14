#include "info/song_length.h"

#include "info/mdx_length.h"
#include "platform/platform.h"
#include "formats/whole_file.h"
#include "settings/configuration.h"

namespace orvela {

namespace {
bool LengthsOn() { return SongLoops >= 1 && SongLoops <= kSongLoopsMax; }
}  // namespace

void SongLengthFrom(ByteView file, SongToMdx toMdx, int* lengthMs) {
  SongLengthFrom(file, toMdx, kMdxWalkLimits, lengthMs);
}

void SongLengthFrom(ByteView file, SongToMdx toMdx, const MdxWalkLimits& limits, int* lengthMs) {
  if (!LengthsOn()) return;
  std::vector<uint8_t> translated;
  if (toMdx) {
    if (!toMdx(file, &translated)) return;
    file = ByteView(translated.data(), translated.size());
  }
  int length = 0;
  if (MdxSongLengthMs(file, SongLoops, SongFadeMs, limits, &length)) *lengthMs = length;
}

void ReadSongLength(const char* path, SongToMdx toMdx, int* lengthMs) {
  if (!LengthsOn()) return;
  File file = File::Open(path, FileMode::ReadShareRead);
  if (!file.IsOpen()) return;
  // A file too big to be a song is not read into memory at all.
  uint32_t size = 0;
  if (!file.Size(&size) || size > kMdxLengthImageLimit) return;
  HeapBlock bytes = ReadWholeOpenFile(file, &size);
  if (bytes) SongLengthFrom(ByteView(bytes.get(), size), toMdx, lengthMs);
}

}  // namespace orvela
