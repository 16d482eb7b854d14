// GYM and GYMX titles and lengths. A GYMX file carries its titles in a 428-byte header
// and its command stream behind it, stored or packed with zlib; a plain GYM file is the
// command stream alone and has no title.
#include <climits>

#include "info/header_reads.h"
#include "info/info_parsers.h"
#include "info/info_readers.h"
#include "formats/gymx_data.h"
#include "formats/gymx_layout.h"
#include "formats/whole_file.h"

namespace orvela {

namespace {

constexpr uint32_t kTitleHeadBytes = kGymxGameTitleOffset + kGymxTitleFieldSize;
constexpr uint32_t kGymFirstRead = 8192;

}  // namespace

void GymTitleFrom(ByteView head, TitleText& title) {
  if (!IsGymx(head)) return;
  AppendFieldText(title, head.Slice(kGymxGameTitleOffset, kGymxTitleFieldSize));
  AppendBracketedField(title, head.Slice(kGymxSongTitleOffset, kGymxTitleFieldSize));
}

void GymLengthFrom(ByteView file, int* lengthMs) {
  if (file.size < 4) return;
  // A tagged file too short for its header is walked like a plain stream, as the
  // driver gets it; its first byte ('G') ends the walk at once.
  GymxSongData song;
  if (!ReadGymxSongData(file, &song)) {
    *lengthMs = CountGymFrames(file.data, file.size);
    return;
  }
  HeapBlock block;
  ByteView stream;
  if (GymxStream(song, kGymStreamLimit, &block, &stream)) {
    *lengthMs = CountGymFrames(stream.data, stream.size);
  }
}

int CountGymFrames(const uint8_t* data, size_t size) {
  uint64_t frames = 0;
  size_t at = 0;
  while (at < size) {
    uint8_t command = data[at];
    if (command == 0x00) {
      ++frames;
      at += 1;
    } else if (command == 0x01 || command == 0x02) {
      at += 3;
    } else if (command == 0x03) {
      at += 2;
    } else {
      break;
    }
  }
  uint64_t ms = frames * 100 / 6;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

void DescribeGym(const char* path, const SongLengthSettings&, TitleText* title, int* lengthMs) {
  if (!title && !lengthMs) return;
  File file = File::Open(path, FileMode::ReadShareRead);
  if (!file.IsOpen()) return;
  if (!lengthMs) {
    uint8_t buffer[kTitleHeadBytes];
    GymTitleFrom(ReadHead(file, buffer, sizeof buffer), *title);
    return;
  }
  // The length walks the whole stream. A file that fits the first read is all there
  // (the read came back short); a longer one is loaded whole. The title comes from
  // the same bytes.
  uint8_t first[kGymFirstRead];
  ByteView image = ReadHead(file, first, sizeof first);
  HeapBlock block;
  if (image.size == sizeof first && file.SeekTo(0)) {
    uint32_t size = 0;
    block = ReadWholeOpenFile(file, &size);
    if (block) image = ByteView(block.get(), size);
  }
  if (title) GymTitleFrom(image, *title);
  if (!block && image.size == sizeof first) return;  // too long to hold, and no length
  GymLengthFrom(image, lengthMs);
}

void DescribeGymImage(ByteView file, const SongLengthSettings&, TitleText* title,
                      int* lengthMs) {
  if (title) GymTitleFrom(file, *title);
  if (lengthMs) GymLengthFrom(file, lengthMs);
}

}  // namespace orvela
