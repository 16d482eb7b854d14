// A tiny input module for testing the stand-in host by itself: it "plays" any path for
// the number of milliseconds its name ends in (song_250.fake plays 250 ms), posts 1026
// at the natural end, and logs to STANDINS_FAKE_LOG what the host did to it.
// Songs that exist have their bytes (up to a NUL) as their title, others their name.
// It refuses as a module can: Play answers -1 for a name holding "refused", and a name
// holding "silent" ends at once without SetInfo, as a song the driver would not play.
#include <windows.h>

#include <cstring>
#include <string>

#include "hostapi/input_module.h"
#include "standin_driver/event_line.h"

using orvela::InputModule;
using orvela::standin::EventLine;

namespace {

HMODULE Self = nullptr;
HANDLE SongThread = nullptr;
DWORD PlayThread = 0;
volatile LONG StopWanted = 0;
volatile LONG Paused = 0;
volatile LONG PositionMs = 0;
volatile LONG SeekTarget = -1;
volatile LONG OffThreadQueries = 0;
int SongLengthMs = 0;
bool SilentSong = false;
char CurrentPath[MAX_PATH] = {};
InputModule Record{};

void Log(const EventLine& line) {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("STANDINS_FAKE_LOG", path, sizeof path);
  if (n == 0 || n >= sizeof path) return;
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string text = line.str() + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

void NoteQuery() {
  if (PlayThread != 0 && GetCurrentThreadId() != PlayThread) InterlockedIncrement(&OffThreadQueries);
}

int LengthOf(const char* path) {
  const char* underscore = std::strrchr(path, '_');
  int ms = underscore ? std::atoi(underscore + 1) : 0;
  return ms > 0 ? ms : 1000;
}

bool NameHolds(const char* path, const char* word) {
  const char* name = std::strrchr(path, '\\');
  return std::strstr(name ? name + 1 : path, word) != nullptr;
}

DWORD WINAPI SongMain(void*) {
  if (SilentSong) {
    PostMessageA(static_cast<HWND>(Record.mainWindow), WM_USER + 2, 0, 0);
    return 0;
  }
  Record.SetInfo(0, 0, 2, 1);
  DWORD last = GetTickCount();
  while (!StopWanted) {
    Sleep(5);
    DWORD now = GetTickCount();
    LONG target = InterlockedExchange(&SeekTarget, -1);
    if (target >= 0) PositionMs = target;
    if (!Paused) PositionMs += static_cast<LONG>(now - last);
    last = now;
    if (PositionMs >= SongLengthMs) {
      PositionMs = SongLengthMs;
      PostMessageA(static_cast<HWND>(Record.mainWindow), WM_USER + 2, 0, 0);
      break;
    }
  }
  return 0;
}

struct ClassSearch {
  const char* className;
  bool found;
};

BOOL CALLBACK MatchClass(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ClassSearch*>(param);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpA(name, search->className) == 0) {
    search->found = true;
    return FALSE;
  }
  return TRUE;
}

// Looks among the main window's thread's own windows: tests running beside this one
// may own windows of the same classes on the same Wine desktop.
bool SameThreadWindow(const char* className, HWND main) {
  ClassSearch search = {className, false};
  EnumThreadWindows(GetWindowThreadProcessId(main, nullptr), &MatchClass,
                    reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void Init() {
  HWND main = static_cast<HWND>(Record.mainWindow);
  char className[64] = {};
  if (main) GetClassNameA(main, className, sizeof className);
  Log(EventLine("init")
          .Text("class", className)
          .Int("instance", Record.dllInstance == Self ? 1 : 0)
          .Int("eq", main && SameThreadWindow("Winamp EQ", main) ? 1 : 0)
          .Int("pe", main && SameThreadWindow("Winamp PE", main) ? 1 : 0)
          .Int("setinfo", Record.SetInfo ? 1 : 0));
}

void Stop() {
  if (SongThread == nullptr) return;
  StopWanted = 1;
  WaitForSingleObject(SongThread, 5000);
  CloseHandle(SongThread);
  SongThread = nullptr;
}

void Quit() {
  Stop();
  Log(EventLine("quit").Int("offthread", OffThreadQueries));
}

int Play(const char* path) {
  if (SongThread && WaitForSingleObject(SongThread, 0) == WAIT_TIMEOUT) return 1;
  if (NameHolds(path, "refused")) return -1;
  Stop();
  lstrcpynA(CurrentPath, path, sizeof CurrentPath);
  SongLengthMs = LengthOf(path);
  SilentSong = NameHolds(path, "silent");
  StopWanted = 0;
  Paused = 0;
  PositionMs = 0;
  SeekTarget = -1;
  PlayThread = GetCurrentThreadId();
  SongThread = CreateThread(nullptr, 0, SongMain, nullptr, 0, nullptr);
  Log(EventLine("play").Text("path", path));
  return 0;
}

// The bytes of an existing, non-empty song file, up to a NUL.
bool TitleInFile(const char* path, char* title) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char bytes[260] = {};
  DWORD got = 0;
  bool read = ReadFile(file, bytes, sizeof bytes - 1, &got, nullptr) && got > 0;
  CloseHandle(file);
  if (read) lstrcpynA(title, bytes, sizeof bytes);
  return read;
}

void GetFileInfo(const char* path, char* title, int* length) {
  const char* file = path && *path ? path : CurrentPath;
  const char* name = std::strrchr(file, '\\');
  if (title && !TitleInFile(file, title)) lstrcpynA(title, name ? name + 1 : file, 260);
  if (length) *length = LengthOf(file);
}

void Pause() { Paused = 1; }
void UnPause() { Paused = 0; }
int IsPaused() {
  NoteQuery();
  return Paused;
}
int GetLength() {
  NoteQuery();
  return SongLengthMs;
}
int GetOutputTime() {
  NoteQuery();
  return PositionMs;
}
void SetOutputTime(int ms) { SeekTarget = ms; }
void Ignore(void*) {}
int Zero(const char*) { return 0; }
int NoInfoBox(const char*, void*) { return 0; }
void NoLevel(int) {}
void NoEqualiser(int, char*, int) {}

}  // namespace

extern "C" __declspec(dllexport) InputModule* winampGetInModule2() {
  Record.version = orvela::kInputModuleVersion;
  Record.description = "stand-in test module";
  // Two types, the first with two extensions, as the host's folder reading must take them.
  Record.fileExtensions =
      const_cast<char*>("FAKE;FK\0Fake songs (*.fake;*.fk)\0SNG\0Other fake songs (*.sng)\0");
  Record.isSeekable = 1;
  Record.Config = Ignore;
  Record.About = Ignore;
  Record.Init = Init;
  Record.Quit = Quit;
  Record.GetFileInfo = GetFileInfo;
  Record.InfoBox = NoInfoBox;
  Record.IsOurFile = Zero;
  Record.Play = Play;
  Record.Pause = Pause;
  Record.UnPause = UnPause;
  Record.IsPaused = IsPaused;
  Record.Stop = Stop;
  Record.GetLength = GetLength;
  Record.GetOutputTime = GetOutputTime;
  Record.SetOutputTime = SetOutputTime;
  Record.SetModuleVolume = NoLevel;
  Record.SetModulePan = NoLevel;
  Record.SetModuleEqualiser = NoEqualiser;
  return &Record;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) Self = instance;
  if (reason == DLL_PROCESS_DETACH) Log(EventLine("detach"));
  return TRUE;
}
