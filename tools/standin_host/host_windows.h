// The host's three windows, with the classes the module looks for, all owned by the
// calling thread: the main window "Winamp v1.x", the equaliser "Winamp EQ" and the
// playlist "Winamp PE".
#pragma once
#include <cstdint>
#include <functional>

namespace orvela::standin {

constexpr const char* kMainWindowClass = "Winamp v1.x";
constexpr const char* kEqualiserWindowClass = "Winamp EQ";
constexpr const char* kPlaylistWindowClass = "Winamp PE";

// Host commands of the WM_COMMAND kind (low 16 bits of wParam).
constexpr unsigned kCommandExit = 40001;  // the host closes, as on WM_CLOSE
constexpr unsigned kCommandPrevious = 40044;
constexpr unsigned kCommandPlay = 40045;
constexpr unsigned kCommandPause = 40046;
constexpr unsigned kCommandStop = 40047;
constexpr unsigned kCommandNext = 40048;
constexpr unsigned kCommandForwardTen = 40195;
constexpr unsigned kCommandBackTen = 40197;

constexpr unsigned kEndOfSongMessage = 0x0400 + 2;  // 1026
constexpr long kIsPlayingQuery = 104;
constexpr long kStartPlayQuery = 102;
constexpr long kSetPositionQuery = 121;
constexpr unsigned long kPlayFileCopyData = 100;

bool CreateHostWindows();
// Runs work on the window thread and waits for it (bounded); false when the windows
// are gone or the thread did not take it in time.
bool RunOnWindowThread(const std::function<void()>& work);
// Posts the message to window, then waits (bounded) until the window thread has taken
// it: a marker posted behind it to the same window comes back. Posted messages keep
// their order, so a script's next step sees what the message did.
bool PostAndSettle(void* window, unsigned message, uintptr_t wParam, intptr_t lParam);
// The window thread's loop, until the main window is destroyed.
void RunMessageLoop();

}  // namespace orvela::standin
