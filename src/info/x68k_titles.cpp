// MDX and MDC titles: the song's title line at the start of the file (MDX) or at the
// header's title offset (MDC).
#include "info/header_reads.h"
#include "info/info_readers.h"
#include "mdc/mdc_layout.h"

namespace orvela {

namespace {
constexpr uint32_t kLineTextBytes = 128;
// The title needs the header only as far as its title offset.
constexpr uint32_t kMdcHeaderBytes = kMdcTitleField + 4;
constexpr uint32_t kMdcFirstRead = 512;
}  // namespace

void ReadMdxTitle(const char* path, TitleText& title) {
  File file = File::Open(path, FileMode::ReadShareRead);
  if (!file.IsOpen()) return;
  uint8_t buffer[kLineTextBytes];
  AppendLineText(title, ReadHead(file, buffer, sizeof buffer));
}

void ReadMdcTitle(const char* path, TitleText& title) {
  File file = File::Open(path, FileMode::ReadShareRead);
  if (!file.IsOpen()) return;
  // The title usually follows the header closely: one read often brings both.
  uint8_t first[kMdcFirstRead];
  ByteView head = ReadHead(file, first, sizeof first);
  uint32_t magic = 0;
  uint32_t titleOffset = 0;
  if (head.size < kMdcHeaderBytes || !head.BE32(0, &magic) || magic != kMdcMagic) return;
  head.BE32(kMdcTitleField, &titleOffset);
  // Offset 0 is how an MDC file says it has no title; read at face value it would
  // make the magic's "MDC" the title of every such song.
  if (titleOffset == 0) return;
  uint8_t buffer[kLineTextBytes];
  ByteView text = ReadAt(file, head, sizeof first, titleOffset, buffer, sizeof buffer);
  if (text.size > 0 && text.data[0] != 0x00) AppendLineText(title, text);
}

}  // namespace orvela
