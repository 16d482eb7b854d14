// Translation of one MDC command stream into the data of one MDX track: the command
// table, nested repeats with their jump words, the loop point and the loop jump.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mdc/mdc_scan.h"
#include "mdc/mdx_writer.h"
#include "platform/bounded.h"

namespace orvela {

constexpr int kRepeatDepth = 32;

// One open repeat; positions are the writer's total.
struct RepeatLevel {
  int64_t start = 0;    // of the level's 0xF6
  int64_t escape = -1;  // of the level's 0xF4; -1 while it has none
  ModulationRecord savedA;
  ModulationRecord savedB;
};

void ResetTrackState(MdxWriter* writer);

// A pending tie as a lone 0xF7, then both modulations when they are complete.
void FlushPending(MdxWriter* writer);

// Writes the track for the stream that scan walked (ScanMdcStream, or ScanMdcStreams
// for several streams at once). It always ends with 0xF1 0x00 or 0xF1 and a backward
// word, except when the output has passed the writer's reach (the conversion has failed
// then). A stream that runs past the end of the image ends like one with an error
// command.
void TranslateTrack(MdxWriter* writer, ByteView image, const MdcStreamScan& scan);

}  // namespace orvela
