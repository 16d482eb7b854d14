// The MDC file as the conversion reads it: the 64-byte header, the track table, the
// title, the PDX name and the channels that become the sixteen MDX tracks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/mdx_file.h"
#include "platform/bounded.h"

namespace orvela {

constexpr uint32_t kMdcMagic = 0x4D44431A;  // "MDC" 0x1A
constexpr size_t kMdcHeaderSize = 64;
// Header fields: 32-bit big-endian offsets from the start of the file.
constexpr size_t kMdcTrackTableField = 16;
constexpr size_t kMdcTitleField = 20;
constexpr size_t kMdcVoicesField = 24;
constexpr size_t kMdcPdxNameField = 28;

// MDX track i is made from the MDC channel MdcChannelMap[i]; channels 8 to 15 and
// everything above 23 have no MDX track.
extern const uint8_t MdcChannelMap[kMdxTrackCount];
// The track whose channel (16) is the ADPCM one: its data begin with 0xE8.
constexpr int kMdxAdpcmTrack = 8;

// Offsets from the start of the file; 0 means the part is absent.
struct MdcHeader {
  uint32_t trackTable = 0;
  uint32_t title = 0;
  uint32_t voices = 0;
  uint32_t pdxName = 0;
};

// The magic at the start of head: whether the file is an MDC file at all.
bool HasMdcMagic(ByteView head);

// False when the image is shorter than the header or lacks the magic.
bool ReadMdcHeader(ByteView image, MdcHeader* header);

// The title bytes up to the first 0x1A or NUL, cut at the end of the file. False when
// the song has no title: offset 0, or an offset at or past the end of the file.
bool MdcTitle(ByteView image, const MdcHeader& header, ByteView* title);

// The PDX name up to its NUL, cut at the end of the file; false when absent as above.
bool MdcPdxName(ByteView image, const MdcHeader& header, ByteView* name);

// The stream of the first track table entry whose channel byte is channel. Entries
// that do not lie wholly inside the file are not read; a table offset past the end is
// a table of no entries. The stream position may lie at or past the end of the image
// (the translation then ends the track at once).
bool FindChannelStream(ByteView image, const MdcHeader& header, uint8_t channel, size_t* stream);

}  // namespace orvela
