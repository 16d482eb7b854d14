// NSF song selection and the hooks on the host's windows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nsf/nsf_layout.h"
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
// Both take HookLock and do nothing when it is busy; RemoveHooks may be called at any
// time, hooked or not, from any thread of the host's process.
void InstallHooks();
void RemoveHooks();

// The three host windows, in the order they are hooked and unhooked.
enum HostWindowKind { kHostMainWindow = 0, kHostEqualiserWindow = 1, kHostPlaylistWindow = 2 };
constexpr int kHostWindowKinds = 3;

// The window of that kind while it is hooked (an HWND), else null.
void* HookedWindow(int kind);

// The first top-level window, in the system's enumeration order, created by thread and
// whose class name is exactly className (case counts); null if none.
void* FindThreadWindow(const char* className, unsigned long thread);

// Decides a message that reached the hooked window of kind: false swallows it. The
// posts and hook removals the host's commands call for happen here.
bool FilterHostMessage(void* window, unsigned message, uintptr_t wParam, intptr_t lParam,
                       int kind);
#endif

}  // namespace orvela
