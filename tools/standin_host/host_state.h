// The stand-in host's state, in one place: the module it loaded, its three windows,
// the playlist and what plays, and the event counts that scripts wait for.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "input_module_record.h"
#include "options.h"
#include "playlist_summary.h"
#include "script.h"

namespace orvela::standin {

enum class PlayStatus { Stopped, Playing, Paused };

// What a script can wait for; each "waitfor" takes one occurrence.
struct HostEventCounts {
  long long started = 0;  // an entry's Play answered 0
  long long ended = 0;    // message 1026 reached the host's main window
  long long done = 0;     // the playlist ran past its last entry
  long long setinfo = 0;  // the module called SetInfo
  long long messagebox = 0;  // a message box appeared (and was closed)
};

struct StandinHost {
  HostOptions options;
  InputModule* module = nullptr;
  void* library = nullptr;            // HMODULE
  std::atomic<void*> windows[3] = {};  // HWND by HostWindowKind: main, equaliser, playlist
  unsigned long windowThread = 0;     // the thread that owns the windows and calls Play
  std::vector<std::string> playlist;  // touched on the window thread only
  // The module's record asked for the Unicode mode: paths go to it in UTF-16, the
  // entries' own (from the wide command line) where there is one.
  bool unicode = false;
  std::vector<std::wstring> widePlaylist;
  std::vector<std::string> wideFolders;  // --dir as the wide command line has it, UTF-8
  int current = 0;
  std::vector<EntryRecord> records;   // by playlist index; window thread only
  long long setinfoAtPlay = 0;        // counts.setinfo just before the current entry's Play
  std::atomic<int> status{static_cast<int>(PlayStatus::Stopped)};
  std::atomic<bool> closing{false};
  std::atomic<int> exitCode{0};

  std::mutex eventLock;
  std::condition_variable eventChanged;
  HostEventCounts counts;
};

StandinHost& Host();

PlayStatus Status();
void SetStatus(PlayStatus status);
void* HostWindow(HostWindowKind kind);

// Counts one occurrence and wakes whoever waits for it.
void CountEvent(long long HostEventCounts::*counter);

}  // namespace orvela::standin
