// The current NSF song and the song count: portable, read by the command line and the
// title reader.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bounded.h"

namespace orvela {

// The NSF header as the module reads it: the magic "NESM", the song count at byte 6
// and the start song at byte 7. A file that holds the magic but ends before byte 6 or
// 7 has 0 there, as a header read into a cleared buffer would.
constexpr uint32_t kNsfMagic = 0x4E45534D;
constexpr size_t kNsfSongCountAt = 6;
constexpr size_t kNsfStartSongAt = 7;
constexpr size_t kNsfHeaderStart = 8;

int CurrentSong();
extern volatile int CurrentSongNumber;  // 1-based; the value CurrentSong answers
extern volatile int SongCount;
extern char LastNsfPath[kPathSize];

// Takes the song count and, for a new path, the start song.
void TakeNsfSong(const char* path);

// Back to the state at load: song 1 of 1, no NSF file taken yet.
void ResetNsfSongState();

}  // namespace orvela
