// The walk over MDC command streams that checks every command of them before the
// translation reads it. The translation then takes each command apart in place without
// checks of its own: the walk has seen that it lies wholly inside the image and is a
// command of the table.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bounded.h"

namespace orvela {

// How far a stream holds whole commands of the table.
struct MdcStreamScan {
  size_t start = 0;  // image position of the stream's first command
  // Image position of the first thing that is not a whole command of the table: the
  // end marker, an error command, a command that runs past the end of the image, or
  // the end of the image itself. Every command in front of it is whole and known.
  size_t stop = 0;
  bool endMarker = false;  // stop holds the end marker with its whole word
  uint32_t endWord = 0;    // that word
};

// The length of the command whose first eight bytes window holds (the first in the
// lowest bits), as the scan tells it from them alone; 0 when they can't tell (the end
// marker, an error command, numbers that reach past them). Where it tells, it is
// CheckedMdcCommandLength of the same bytes.
size_t WindowMdcCommandLength(uint64_t window);

// Steps over the commands from stream on by their lengths in the layout table, as the
// translation walks them. A stream position at or past the end of the image stops at
// the end.
MdcStreamScan ScanMdcStream(ByteView image, size_t stream);

// ScanMdcStream for count streams at once, each into scans[i]; faster than one by one.
void ScanMdcStreams(ByteView image, const size_t* streams, MdcStreamScan* scans, int count);

}  // namespace orvela
