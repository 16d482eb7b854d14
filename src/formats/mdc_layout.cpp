#include "formats/mdc_layout.h"

namespace orvela {

const uint8_t MdcChannelMap[kMdxTrackCount] = {0,  1,  2,  3,  4,  5,  6,  7,
                                               16, 17, 18, 19, 20, 21, 22, 23};

namespace {

// A track table entry: the stream's offset from the table (32 bits), a byte not
// looked at, the channel number, two more bytes not looked at.
constexpr size_t kTrackEntrySize = 8;
constexpr size_t kTrackEntryChannel = 5;

// Bytes from offset up to (not including) the first of the two stop bytes, or to the
// end of the image.
ByteView TextAt(ByteView image, size_t offset, uint8_t stopA, uint8_t stopB) {
  ByteView rest = image.From(offset);
  size_t n = 0;
  while (n < rest.size && rest.data[n] != stopA && rest.data[n] != stopB) ++n;
  return ByteView(rest.data, n);
}

}  // namespace

bool HasMdcMagic(ByteView head) {
  uint32_t magic = 0;
  return head.BE32(0, &magic) && magic == kMdcMagic;
}

bool ReadMdcHeader(ByteView image, MdcHeader* header) {
  if (image.size < kMdcHeaderSize || !HasMdcMagic(image)) return false;
  image.BE32(kMdcTrackTableField, &header->trackTable);
  image.BE32(kMdcTitleField, &header->title);
  image.BE32(kMdcVoicesField, &header->voices);
  image.BE32(kMdcPdxNameField, &header->pdxName);
  return true;
}

bool MdcTitle(ByteView image, const MdcHeader& header, ByteView* title) {
  if (header.title == 0 || header.title >= image.size) return false;
  *title = TextAt(image, header.title, kMdxTitleEnd, 0x00);
  return true;
}

bool MdcPdxName(ByteView image, const MdcHeader& header, ByteView* name) {
  if (header.pdxName == 0 || header.pdxName >= image.size) return false;
  *name = TextAt(image, header.pdxName, 0x00, 0x00);
  return true;
}

bool FindChannelStream(ByteView image, const MdcHeader& header, uint8_t channel, size_t* stream) {
  uint32_t count = 0;
  if (!image.BE16(header.trackTable, &count)) return false;
  for (uint32_t j = 0; j < count; ++j) {
    uint64_t entry = uint64_t{header.trackTable} + 2 + uint64_t{j} * kTrackEntrySize;
    // This entry and all behind it lie outside the file.
    if (entry >= image.size || !image.Has(size_t(entry), kTrackEntrySize)) return false;
    const size_t at = size_t(entry);
    uint8_t entryChannel = 0;
    image.U8(at + kTrackEntryChannel, &entryChannel);
    if (entryChannel != channel) continue;
    uint32_t offset = 0;
    image.BE32(at, &offset);
    uint64_t start = uint64_t{header.trackTable} + offset;
    *stream = start < image.size ? size_t(start) : image.size;
    return true;
  }
  return false;
}

}  // namespace orvela
