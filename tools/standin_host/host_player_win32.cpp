#include <windows.h>

#include "file_types.h"
#include "host_output.h"
#include "host_player.h"
#include "host_state.h"
#include "playlist_summary.h"
#include "progress.h"
#include "terminal_text.h"
#include "unicode_mode.h"

namespace orvela::standin {
namespace {

long long SetInfoCount() {
  StandinHost& host = Host();
  std::lock_guard<std::mutex> hold(host.eventLock);
  return host.counts.setinfo;
}

// Whether the module has called SetInfo since the current entry's Play.
bool ReportedPlaying() { return SetInfoCount() > Host().setinfoAtPlay; }

// The module's titles are Shift-JIS; its default title "(PATH)" is the path as the
// host gave it, in the system's code page.
std::string ShownTitle(const std::string& title, const std::string& path) {
  // The Unicode mode's titles are UTF-8 here, the default one included.
  if (Host().unicode) return HumanUnicodeTitle(title);
  return title == "(" + path + ")" ? TerminalText(title) : TerminalTitle(title);
}

// The real host hands a file only to a module whose file types list its extension.
bool IsOffered(const std::string& path) {
  return IsOfferedName(path, OfferedExtensions(Host().module->fileExtensions));
}

std::string OfferedList() {
  std::string list;
  for (const std::string& extension : OfferedExtensions(Host().module->fileExtensions)) {
    list += (list.empty() ? "" : ", ") + extension;
  }
  return list.empty() ? "none" : list;
}

void PlaylistDone() {
  PrintEvent(EventLine("done").Int("index", Host().current));
  PrintHuman("End of the playlist.");
  CountEvent(&HostEventCounts::done);
  // Without a script the run is the playlist, once through.
  HWND main = static_cast<HWND>(HostWindow(HostWindowKind::Main));
  if (Host().options.script.empty() && main) PostMessageA(main, WM_CLOSE, 0, 0);
}

// What the module answered the last Play; -1 for an entry passed over without one.
int LastPlayResult = -1;

// Plays one entry; false when the module refused it.
bool StartEntry(int index) {
  StandinHost& host = Host();
  if (Status() != PlayStatus::Stopped) StopPlayback();
  host.current = index;
  std::string path = AnsiEntry(index);
  if (path.empty()) return true;
  LastPlayResult = -1;  // an entry passed over without a Play moves on as well
  if (!IsOffered(path)) {
    PrintEvent(EventLine("unoffered").Int("index", index).Text("path", path));
    NoteNotOffered(&host.records, index);
    PrintHuman("Not played: " + TerminalText(path) + " is of no file type the module offers (" +
               OfferedList() + ")");
    return false;
  }
  // Counted before Play: the module's thread may call SetInfo before Play has answered.
  long long setinfoBefore = SetInfoCount();
  int result = ModulePlay(index);
  LastPlayResult = result;
  PrintEvent(EventLine("play").Int("index", index).Text("path", path).Int("result", result));
  if (result != 0) {
    NoteRefused(&host.records, index, PlayAnsweredReason(result));
    PrintHuman("Could not play " + TerminalText(path) + " (the module answered " +
               std::to_string(result) + ")");
    return false;
  }
  host.setinfoAtPlay = setinfoBefore;
  SetStatus(PlayStatus::Playing);
  // As the real host does after a start: the title of the file now playing.
  int infoLength = 0;
  std::string title = ModuleTitle(-1, &infoLength);
  int length = host.module->GetLength();
  PrintEvent(EventLine("started").Int("index", index).Text("title", title).Int("length", length));
  PrintHuman("[" + std::to_string(index + 1) + "/" + std::to_string(host.playlist.size()) + "] " +
             ShownTitle(title, path) + "  (" + FormatClock(length) + ")");
  CountEvent(&HostEventCounts::started);
  return true;
}

void PlayIndex(int index) {
  // Playing the playlist through, the host goes past an entry the module refuses as
  // it goes past one that has ended, or one refusal would hold up the whole run. A
  // script decides for itself what comes next.
  int last = static_cast<int>(Host().playlist.size()) - 1;
  while (!StartEntry(index) && Host().options.script.empty()) {
    // Only "file not found" (-1) moves the real host on; any other error stops it.
    if (index >= last || LastPlayResult != -1) {
      PlaylistDone();
      return;
    }
    ++index;
  }
}

}  // namespace

void DescribePlaylist() {
  StandinHost& host = Host();
  for (size_t i = 0; i < host.playlist.size(); ++i) {
    // The module is not asked about a file it offers no type for.
    if (!IsOffered(host.playlist[i])) {
      NoteNotOffered(&host.records, static_cast<int>(i));
      PrintEvent(EventLine("entry")
                     .Int("index", static_cast<int64_t>(i))
                     .Text("path", host.playlist[i])
                     .Word("offered", "no"));
      continue;
    }
    int length = 0;
    std::string title = ModuleTitle(static_cast<int>(i), &length);
    PrintEvent(EventLine("entry")
                   .Int("index", static_cast<int64_t>(i))
                   .Text("path", host.playlist[i])
                   .Text("title", title)
                   .Int("length", length));
  }
}

void PlayCurrent() { PlayIndex(Host().current); }

void MoveAndPlay(int delta) {
  StandinHost& host = Host();
  int last = static_cast<int>(host.playlist.size()) - 1;
  int target = host.current + delta;
  if (target > last) {
    if (host.current >= last) {
      StopPlayback();
      PlaylistDone();
      return;
    }
    target = last;
  }
  if (target < 0) target = 0;
  PlayIndex(target);
}

void StopPlayback() {
  if (Status() == PlayStatus::Stopped) return;
  // Stopped before the module reported it playing, an entry is neither played nor
  // refused as far as the host can tell.
  if (ReportedPlaying()) NotePlayed(&Host().records, Host().current);
  Host().module->Stop();
  SetStatus(PlayStatus::Stopped);
  PrintEvent(EventLine("stop").Int("index", Host().current));
}

void PausePlayback() {
  if (Status() != PlayStatus::Playing) {
    PrintEvent(EventLine("pause").Int("ignored", 1));
    return;
  }
  Host().module->Pause();
  SetStatus(PlayStatus::Paused);
  PrintEvent(EventLine("pause"));
}

void ResumePlayback() {
  if (Status() != PlayStatus::Paused) {
    PrintEvent(EventLine("unpause").Int("ignored", 1));
    return;
  }
  Host().module->UnPause();
  SetStatus(PlayStatus::Playing);
  PrintEvent(EventLine("unpause"));
}

void TogglePause() {
  if (Status() == PlayStatus::Paused) {
    ResumePlayback();
  } else {
    PausePlayback();
  }
}

void SeekPlayback(int ms) {
  if (Status() == PlayStatus::Stopped) {
    PrintEvent(EventLine("seek").Int("ms", ms).Int("ignored", 1));
    return;
  }
  Host().module->SetOutputTime(ms);
  PrintEvent(EventLine("seek").Int("ms", ms));
}

void SelectEntry(int index) {
  StandinHost& host = Host();
  int last = static_cast<int>(host.playlist.size()) - 1;
  host.current = index < 0 ? 0 : (index > last ? (last < 0 ? 0 : last) : index);
  PrintEvent(EventLine("select").Int("index", host.current));
}

void SongEnded(unsigned wParam, long lParam) {
  PrintEvent(EventLine("end").Int("index", Host().current).Int("wparam", wParam).Int("lparam", lParam));
  CountEvent(&HostEventCounts::ended);
  // The module's thread posts the notice just before it lets go of the playback, so the
  // host stops first (which waits for that), as the real host does, then moves on.
  if (Status() != PlayStatus::Stopped) {
    if (ReportedPlaying()) {
      NotePlayed(&Host().records, Host().current);
    } else {
      NoteRefused(&Host().records, Host().current, kEndedUnplayedReason);
      PrintHuman(std::string("The song ") + kEndedUnplayedReason + ".");
    }
    Host().module->Stop();
    SetStatus(PlayStatus::Stopped);
  }
  MoveAndPlay(1);
}

int PlayingAnswer() {
  switch (Status()) {
    case PlayStatus::Playing:
      return 1;
    case PlayStatus::Paused:
      return 3;
    default:
      return 0;
  }
}

}  // namespace orvela::standin
