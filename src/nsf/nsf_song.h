// The current NSF song and the song count: portable, read by the command line and the
// title reader.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/nsf_header.h"
#include "platform/bounded.h"

namespace orvela {

int CurrentSong();
extern volatile int CurrentSongNumber;  // 1-based; the value CurrentSong answers
extern volatile int SongCount;
extern char LastNsfPath[kPathSize];

// Takes the song count and, for a new path, the start song.
void TakeNsfSong(const char* path);

// Back to the state at load: song 1 of 1, no NSF file taken yet.
void ResetNsfSongState();

}  // namespace orvela
