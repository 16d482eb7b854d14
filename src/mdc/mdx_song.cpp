#include "mdc/mdx_song.h"

#include "formats/mdx_commands.h"
#include "mdc/mdc_scan.h"
#include "mdc/translate_track.h"
#include "mdc/voices.h"

namespace orvela {

namespace {
constexpr int kOffsetWords = 1 + kMdxTrackCount;  // voices, then each track
}

bool WriteMdxSong(MdxWriter* writer, ByteView image, const MdcHeader& header, ByteView pdxName) {
  if (writer->room == 0) writer->firstRoom = FirstMdxRoom(image.size);
  ByteView title;
  if (MdcTitle(image, header, &title)) {
    PutBlock(writer, title.data, title.size);
  } else {
    PutByte(writer, 0x0D);
    PutByte(writer, 0x0A);
  }
  PutByte(writer, kMdxTitleEnd);
  PutBlock(writer, pdxName.data, pdxName.size);
  PutByte(writer, 0x00);

  int64_t tableStart = writer->total;
  // Files are written and read with 32-bit sizes.
  if (tableStart + kMdxWordReach > 0xFFFFFFFF) return false;
  writer->reach = tableStart + kMdxWordReach;
  uint8_t table[2 * kOffsetWords] = {};
  PutBlock(writer, table, sizeof table);

  // The streams of all tracks are scanned together, which is faster than one by one.
  size_t streams[kMdxTrackCount];
  int track[kMdxTrackCount];  // the track of each stream
  int present = 0;
  for (int i = 0; i < kMdxTrackCount; ++i) {
    if (FindChannelStream(image, header, MdcChannelMap[i], &streams[present])) track[present++] = i;
  }
  MdcStreamScan scans[kMdxTrackCount];
  ScanMdcStreams(image, streams, scans, present);

  int64_t offsets[kOffsetWords];
  for (int i = 0, next = 0; i < kMdxTrackCount; ++i) {
    offsets[1 + i] = writer->total - tableStart;
    if (next == present || track[next] != i) {
      Put2(writer, kMdxEndOrLoop, kMdxEndMark);
      continue;
    }
    if (i == kMdxAdpcmTrack) PutByte(writer, kMdxJoinTracks);
    TranslateTrack(writer, image, scans[next]);
    ++next;
    if (PastReach(writer)) return false;
  }
  Put2(writer, kMdxEndOrLoop, kMdxEndMark);
  // Every track lies inside the reach of word 0, so its offset fits as well.
  offsets[0] = writer->total - tableStart;
  if (PastReach(writer)) return false;
  writer->reach = INT64_MAX;  // the voice records are addressed by word 0 alone

  if (header.voices != 0) CopyVoices(writer, image, header.voices);

  for (int i = 0; i < kOffsetWords; ++i) {
    table[2 * i] = static_cast<uint8_t>(offsets[i] >> 8);
    table[2 * i + 1] = static_cast<uint8_t>(offsets[i]);
  }
  PatchMdxWriter(writer, tableStart, table, sizeof table);
  return !writer->tooFar && !writer->failed;
}

bool TranslateMdcSong(ByteView image, const MdcHeader& header, ByteView pdxName,
                      std::vector<uint8_t>* mdx) {
  MdxWriter writer;
  bool written = WriteMdxSong(&writer, image, header, pdxName);
  *mdx = TakeMdxBytes(&writer);
  return written && !writer.failed;
}

}  // namespace orvela
