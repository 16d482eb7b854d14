#include "info/song_length.h"

#include "formats/whole_file.h"
#include "info/mdx_length.h"

namespace orvela {

void SongLengthFrom(ByteView file, SongToMdx toMdx, const SongLengthSettings& lengths,
                    int* lengthMs) {
  SongLengthFrom(file, toMdx, lengths, kMdxWalkLimits, lengthMs);
}

void SongLengthFrom(ByteView file, SongToMdx toMdx, const SongLengthSettings& lengths,
                    const MdxWalkLimits& limits, int* lengthMs) {
  if (!LengthsOn(lengths)) return;
  std::vector<uint8_t> translated;
  if (toMdx) {
    if (!toMdx(file, &translated)) return;
    file = ByteView(translated.data(), translated.size());
  }
  int length = 0;
  if (MdxSongLengthMs(file, lengths.loops, lengths.fadeMs, limits, &length)) *lengthMs = length;
}

void DescribeX68kSong(const char* path, const X68kSongFormat& format,
                      const SongLengthSettings& lengths, TitleText* title, int* lengthMs) {
  if (!title && !lengthMs) return;
  File file = File::Open(path, FileMode::ReadShareRead);
  if (!file.IsOpen()) return;
  if (lengthMs && LengthsOn(lengths)) {
    // A file too big to be a song is not read into memory at all.
    uint32_t size = 0;
    HeapBlock bytes;
    if (file.Size(&size) && size <= kMdxLengthImageLimit) bytes = ReadWholeOpenFile(file, &size);
    if (bytes) {
      ByteView image(bytes.get(), size);
      if (title) format.titleFromImage(image, *title);
      SongLengthFrom(image, format.toMdx, lengths, lengthMs);
      return;
    }
    // No length; the title is still read, from the start of the file.
    if (!title || !file.SeekTo(0)) return;
  }
  if (title) format.titleFromFile(file, *title);
}

}  // namespace orvela
