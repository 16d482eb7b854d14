#include <windows.h>

#include "host_output.h"
#include "host_player.h"
#include "host_state.h"
#include "progress.h"

namespace orvela::standin {
namespace {

// Titles of the module may reach "(" + a whole path + ")"; the real host offers more.
constexpr int kTitleSize = 2048;

std::string EntryPath(int index) {
  const StandinHost& host = Host();
  return index >= 0 && index < static_cast<int>(host.playlist.size()) ? host.playlist[index]
                                                                      : std::string();
}

void PlayIndex(int index) {
  StandinHost& host = Host();
  if (Status() != PlayStatus::Stopped) StopPlayback();
  host.current = index;
  std::string path = EntryPath(index);
  if (path.empty()) return;
  int result = host.module->Play(path.c_str());
  PrintEvent(EventLine("play").Int("index", index).Text("path", path).Int("result", result));
  if (result != 0) {
    PrintHuman("Could not play " + path + " (the module answered " + std::to_string(result) + ")");
    return;
  }
  SetStatus(PlayStatus::Playing);
  // As the real host does after a start: the title of the file now playing.
  char title[kTitleSize] = {};
  int infoLength = 0;
  host.module->GetFileInfo(nullptr, title, &infoLength);
  int length = host.module->GetLength();
  PrintEvent(EventLine("started").Int("index", index).Text("title", title).Int("length", length));
  PrintHuman("[" + std::to_string(index + 1) + "/" + std::to_string(host.playlist.size()) + "] " +
             title + "  (" + FormatClock(length) + ")");
  CountEvent(&HostEventCounts::started);
}

void PlaylistDone() {
  PrintEvent(EventLine("done").Int("index", Host().current));
  PrintHuman("End of the playlist.");
  CountEvent(&HostEventCounts::done);
  // Without a script the run is the playlist, once through.
  HWND main = static_cast<HWND>(HostWindow(HostWindowKind::Main));
  if (Host().options.script.empty() && main) PostMessageA(main, WM_CLOSE, 0, 0);
}

}  // namespace

void DescribePlaylist() {
  StandinHost& host = Host();
  for (size_t i = 0; i < host.playlist.size(); ++i) {
    char title[kTitleSize] = {};
    int length = 0;
    host.module->GetFileInfo(host.playlist[i].c_str(), title, &length);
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
