// The hooks on the host's windows while an NSF file is the current file (Windows only).
#pragma once
#include <cstdint>

namespace orvela {

// TakeNsfSong, then InstallHooks; answers path.
const char* SelectNsfSong(const char* path);
// Both take HookLock and do nothing when it is busy; RemoveHooks may be called at any
// time, hooked or not, from any thread of the host's process. Removing puts a window's
// old procedure back only while ours is the window's current one; when another
// subclasser came after us, ours stays in its chain, passing every message on, and the
// library stays loaded for the rest of the process.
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

}  // namespace orvela
