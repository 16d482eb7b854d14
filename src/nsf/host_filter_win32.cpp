// What the hooked host windows do with the host's own messages while an NSF file is
// current: song changes inside the file, and removal of the hooks before anything
// that leaves it.
#include <windows.h>

#include "hostapi/input_module.h"
#include "nsf/host_hooks.h"
#include "nsf/nsf_song.h"

namespace orvela {

static_assert(kEndOfPlaybackMessage == WM_USER + 2);

namespace {

// The host's command identifiers and queries this module gives meaning to.
constexpr unsigned kCommandClose = 40001;
constexpr unsigned kCommandPrevious = 40044;
constexpr unsigned kCommandPlay = 40045;
constexpr unsigned kCommandNext = 40048;
constexpr unsigned kCommandTenForward = 40195;
constexpr unsigned kCommandTenBack = 40197;
constexpr unsigned kFirstLeavingCommand = 34768;  // 34768 … 39999 leave the file
constexpr unsigned kLastLeavingCommand = 39999;
constexpr unsigned kFirstHostCommand = 40000;
constexpr unsigned kLastHostCommand = 40197;
constexpr LPARAM kIsPlayingQuery = 104;  // the answer is non-zero while playing or paused
constexpr ULONG_PTR kLeavingCopyData = 100;

// Commands of 40001 … 40197 that start something else: the hooks go, the command passes.
constexpr unsigned kLeavingCommands[] = {40029, 40045, 40154, 40157, 40158,
                                         40184, 40185, 40187, 40193, 40194};

// Queries sent with WM_USER that start something else.
constexpr LPARAM kLeavingQueries[] = {100, 102, 121};

bool HostIsPlaying() {
  HWND main = static_cast<HWND>(HookedWindow(kHostMainWindow));
  return main && SendMessageA(main, WM_USER, 0, kIsPlayingQuery) != 0;
}

void PostCommand(HWND window, unsigned id) { PostMessageA(window, WM_COMMAND, id, 0); }

void StepBack(HWND window, int step) {
  int song = CurrentSongNumber;
  if (song <= 1) {
    CurrentSongNumber = 1;
    RemoveHooks();
    PostCommand(window, kCommandPrevious);  // the previous playlist entry
    return;
  }
  song -= step;
  CurrentSongNumber = song < 1 ? 1 : song;
  // A stopped host only moves the song; the next start of the file takes it.
  if (HostIsPlaying()) PostCommand(window, kCommandPlay);
}

void StepForward(HWND window, int step) {
  int song = CurrentSongNumber;
  int count = SongCount;
  if (song >= count) {
    CurrentSongNumber = count;
    RemoveHooks();
    PostCommand(window, kCommandNext);  // the next playlist entry
    return;
  }
  song += step;
  CurrentSongNumber = song > count ? count : song;
  if (HostIsPlaying()) PostCommand(window, kCommandPlay);
}

// The song has ended: the next song of the file, or the host's next entry after the last.
void EndOfSong(HWND window) {
  int next = CurrentSongNumber + 1;
  int count = SongCount;
  if (next > count) {
    CurrentSongNumber = count;
    RemoveHooks();
    PostCommand(window, kCommandNext);
  } else {
    CurrentSongNumber = next;
    PostCommand(window, kCommandPlay);
  }
}

bool FilterCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  unsigned id = LOWORD(wParam);
  if (id >= kFirstLeavingCommand && id <= kLastLeavingCommand) {
    RemoveHooks();
    return true;
  }
  if (id < kFirstLeavingCommand || id == kFirstHostCommand || id > kLastHostCommand) return true;
  switch (id) {
    case kCommandClose:
      // The host acts on it once it comes back to its own procedure, unhooked.
      RemoveHooks();
      PostMessageA(window, message, wParam, lParam);
      return false;
    case kCommandPrevious:
    case kCommandTenBack:
      StepBack(window, id == kCommandTenBack ? 10 : 1);
      return false;
    case kCommandNext:
    case kCommandTenForward:
      StepForward(window, id == kCommandTenForward ? 10 : 1);
      return false;
    default:
      for (unsigned leaving : kLeavingCommands) {
        if (id == leaving) RemoveHooks();
      }
      return true;
  }
}

}  // namespace

bool FilterHostMessage(void* window, unsigned message, uintptr_t wParam, intptr_t lParam,
                       int kind) {
  HWND hwnd = static_cast<HWND>(window);
  switch (message) {
    case WM_CLOSE:
      if (kind != kHostMainWindow) return true;
      RemoveHooks();
      PostMessageA(hwnd, WM_CLOSE, wParam, lParam);
      return false;
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data && data->dwData == kLeavingCopyData) RemoveHooks();
      return true;
    }
    case WM_COMMAND:
    case WM_SYSCOMMAND:
      return FilterCommand(hwnd, message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      // A double click in the playlist starts the entry under the pointer.
      if (kind == kHostPlaylistWindow) RemoveHooks();
      return true;
    case WM_DROPFILES:
      if (kind != kHostPlaylistWindow) RemoveHooks();
      return true;
    case WM_USER:
      for (LPARAM query : kLeavingQueries) {
        if (lParam == query) RemoveHooks();
      }
      return true;
    case kEndOfPlaybackMessage:
      if (kind != kHostMainWindow) return true;
      EndOfSong(hwnd);
      return false;
    default:
      return true;
  }
}

}  // namespace orvela
