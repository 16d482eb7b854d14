// Titles and lengths from bytes in memory: the parsing half of the per-format readers,
// apart from the file access of info_readers.h. Each function takes the bytes its
// format needs (the file's head, or the bytes from a field's offset on) and uses no
// more of them than the file readers read, so the whole file may be handed in as
// well. An output is written only when the bytes give it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "info/title_text.h"
#include "platform/bounded.h"

namespace orvela {

// MDX: the title line at the start of the file.
void MdxTitleFrom(ByteView head, TitleText& title);

// MDC: the title offset of the header; false for a file without the header's magic or
// shorter than the offset field, and for offset 0, which is how an MDC file says it
// has no title.
bool MdcTitleOffset(ByteView head, uint32_t* offset);
// The title line at that offset (text: the file's bytes from there on).
void MdcTitleFrom(ByteView text, TitleText& title);

// NSF: the name field, then " (song/count)" with currentSong and the header's count.
void NsfTitleFrom(ByteView head, int currentSong, TitleText& title);

// SPC: from the ID666 text tag of a file that starts with the SPC signature; a file
// without it gives nothing.
void SpcTitleFrom(ByteView tag, TitleText& title);
void SpcLengthFrom(ByteView tag, int* lengthMs);

// GYM: a GYMX header's titles; the length of the command stream of the whole file.
void GymTitleFrom(ByteView head, TitleText& title);
void GymLengthFrom(ByteView file, int* lengthMs);

// Milliseconds of a GYM command stream at 60 frames per second.
int CountGymFrames(const uint8_t* data, size_t size);

// The largest unpacked GYMX song data the length reader allocates for: over 300 hours
// of bare frame waits, far beyond any real song.
constexpr uint32_t kGymStreamLimit = 64u << 20;

}  // namespace orvela
