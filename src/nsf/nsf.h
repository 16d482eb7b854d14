// NSF song selection and the hooks on the host's windows.
#pragma once
#include "platform/bounded.h"

namespace orvela {

int CurrentSong();
extern volatile int CurrentSongNumber;  // 1-based; the value CurrentSong answers
extern volatile int SongCount;
extern char LastNsfPath[kPathSize];

// Takes the song count and, for a new path, the start song (portable part).
void TakeNsfSong(const char* path);

#ifdef _WIN32
// TakeNsfSong, then InstallHooks; answers path.
const char* SelectNsfSong(const char* path);
void InstallHooks();
void RemoveHooks();
#endif

}  // namespace orvela
