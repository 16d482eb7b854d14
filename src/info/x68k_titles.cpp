// MDX and MDC titles and lengths: the song's title line at the start of the file (MDX)
// or at the header's title offset (MDC); the length from the walk over the song, the
// MDC song walked as the MDX song its conversion makes of it.
#include "formats/mdc_layout.h"
#include "info/header_reads.h"
#include "info/info_parsers.h"
#include "info/info_readers.h"
#include "info/song_length.h"
#include "mdc/convert.h"

namespace orvela {

namespace {
constexpr uint32_t kLineTextBytes = 128;
// The title needs the header only as far as its title offset.
constexpr uint32_t kMdcHeaderBytes = kMdcTitleField + 4;
// The title usually follows the MDC header closely: one read of this many bytes often
// brings both.
constexpr uint32_t kMdcFirstRead = 512;

void MdxTitleFromFile(File& file, TitleText& title) {
  uint8_t buffer[kLineTextBytes];
  MdxTitleFrom(ReadHead(file, buffer, sizeof buffer), title);
}

void MdcTitleFromImage(ByteView file, TitleText& title) {
  uint32_t offset = 0;
  if (MdcTitleOffset(file, &offset)) MdcTitleFrom(file.From(offset), title);
}

void MdcTitleFromFile(File& file, TitleText& title) {
  uint8_t first[kMdcFirstRead];
  ByteView head = ReadHead(file, first, sizeof first);
  uint32_t titleOffset = 0;
  if (!MdcTitleOffset(head, &titleOffset)) return;
  uint8_t buffer[kLineTextBytes];
  MdcTitleFrom(ReadAt(file, head, sizeof first, titleOffset, buffer, sizeof buffer), title);
}

constexpr X68kSongFormat kMdx = {nullptr, &MdxTitleFrom, &MdxTitleFromFile};
// Timed as the MDX song the conversion makes of it, translated in memory.
constexpr X68kSongFormat kMdc = {&TranslateMdcToMdx, &MdcTitleFromImage, &MdcTitleFromFile};

}  // namespace

void MdxTitleFrom(ByteView head, TitleText& title) {
  AppendLineText(title, head.Slice(0, kLineTextBytes));
}

bool MdcTitleOffset(ByteView head, uint32_t* offset) {
  if (head.size < kMdcHeaderBytes || !HasMdcMagic(head)) return false;
  head.BE32(kMdcTitleField, offset);
  // Offset 0 is how an MDC file says it has no title; read at face value it would
  // make the magic's "MDC" the title of every such song.
  return *offset != 0;
}

void MdcTitleFrom(ByteView text, TitleText& title) {
  ByteView line = text.Slice(0, kLineTextBytes);
  if (line.size > 0 && line.data[0] != 0x00) AppendLineText(title, line);
}

void DescribeMdx(const char* path, const SongLengthSettings& lengths, TitleText* title,
                 int* lengthMs) {
  DescribeX68kSong(path, kMdx, lengths, title, lengthMs);
}

void DescribeMdc(const char* path, const SongLengthSettings& lengths, TitleText* title,
                 int* lengthMs) {
  DescribeX68kSong(path, kMdc, lengths, title, lengthMs);
}

void DescribeMdxImage(ByteView file, const SongLengthSettings& lengths, TitleText* title,
                      int* lengthMs) {
  if (title) MdxTitleFrom(file, *title);
  if (lengthMs) SongLengthFrom(file, kMdx.toMdx, lengths, lengthMs);
}

void DescribeMdcImage(ByteView file, const SongLengthSettings& lengths, TitleText* title,
                      int* lengthMs) {
  if (title) MdcTitleFromImage(file, *title);
  if (lengthMs) SongLengthFrom(file, kMdc.toMdx, lengths, lengthMs);
}

}  // namespace orvela
