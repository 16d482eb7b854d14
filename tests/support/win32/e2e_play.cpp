#include <windows.h>

#include "support/win32/e2e_play.h"

#include <cstdlib>

#include "support/win32/standin_driver_control.h"

namespace orvela::test {

namespace {

// The host's end-of-file notice.
constexpr UINT kEndNotice = WM_USER + 2;

// One module at a time is loaded by a test, so its window's and recorder's counts are
// plain module-wide values of the test program.
volatile LONG EndNoticeCount = 0;
volatile LONG SetInfoCallCount = 0;
// Stays 0 as long as SetInfo is called from other threads only.
volatile LONG SetInfoCallsOnTestThread = 0;
volatile LONG LastSetInfoValues[4] = {0, 0, 0, 0};
// The thread that constructed the latest E2eModule.
DWORD TestThreadId = 0;
volatile LONG SetInfoThreadId = 0;  // the id of the thread of the last SetInfo call
FILETIME SetInfoThreadBorn{};       // and when it was created: ids are used again

// The thread handle must carry the right to query information. The call wants all four times,
// though only the first is kept.
FILETIME CreationOf(HANDLE thread) {
  FILETIME created{}, exited{}, kernel{}, user{};
  GetThreadTimes(thread, &created, &exited, &kernel, &user);
  return created;
}

// Runs on whatever thread the module calls from, hence the interlocked writes. The call count goes
// up last, so a test that waits for it to rise finds the values, the thread's id and its creation
// time already stored.
void RecordSetInfo(int bitrate, int a, int b, int c) {
  InterlockedExchange(&LastSetInfoValues[0], bitrate);
  InterlockedExchange(&LastSetInfoValues[1], a);
  InterlockedExchange(&LastSetInfoValues[2], b);
  InterlockedExchange(&LastSetInfoValues[3], c);
  if (GetCurrentThreadId() == TestThreadId) InterlockedIncrement(&SetInfoCallsOnTestThread);
  SetInfoThreadBorn = CreationOf(GetCurrentThread());
  InterlockedExchange(&SetInfoThreadId, static_cast<LONG>(GetCurrentThreadId()));
  InterlockedIncrement(&SetInfoCallCount);
}

// Windows runs this on the thread that created the window, so a posted notice waits in the queue
// until Pump dispatches it.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kEndNotice) {
    InterlockedIncrement(&EndNoticeCount);
    return 0;
  }
  // The NSF hooks ask whether the host plays; this host never restarts anything.
  if (message == WM_USER) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateHostWindow() {
  // The class is registered once per process, since a second registration under the same name
  // would fail. A failed attempt leaves the flag false and is tried again next time.
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!registered) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "Winamp v1.x";
    registered = RegisterClassA(&windowClass) != 0;
  }
  // Created without WS_VISIBLE and never shown, so tests put nothing on the screen.
  return CreateWindowA("Winamp v1.x", "e2e host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                       nullptr, instance, nullptr);
}

// The program path is not quoted, so with driverPathWithBlank the setting has a blank before the
// program's name is complete.
std::string DriverSettingFor(const std::string& program, const std::string& log,
                             unsigned durationMs) {
  return program + " --log=" + log + " --duration=" + std::to_string(durationMs) +
         " --lifetime=60000 /A2";
}

std::string IniLine(const std::string& key, const std::string& value) {
  return key + "=" + value + "\r\n";
}

}  // namespace

// ready_ turns true only when the driver program is in place, the INI is written and the DLL is
// copied.
E2ePlayDirectory::E2ePlayDirectory(const E2ePlaySettings& settings, const std::string& stem)
    : dir_(stem) {
  if (dir_.Path().empty()) return;
  std::string program = StandinDriverExe();
  bool programReady = true;
  if (settings.driverPathWithBlank) {
    program = dir_.Directory("driver dir") + "standin_driver.exe";
    programReady = CopyFileA(StandinDriverExe().c_str(), program.c_str(), FALSE) != 0;
  }
  driverSetting_ = DriverSettingFor(program, LogPath(), settings.durationMs);
  // Extra options go to the very end of the line, behind the fixed ones.
  if (!settings.driverOptions.empty()) driverSetting_ += " " + settings.driverOptions;
  std::string ini = "[MDXDRV]\r\n" + IniLine("MDXDRVPath", driverSetting_);
  // Keys are numbered from 0: the first type gives TYP_0, EXT_0 and OPT_0.
  for (size_t i = 0; i < settings.types.size(); ++i) {
    std::string n = std::to_string(i);
    ini += IniLine("TYP_" + n, settings.types[i].description);
    ini += IniLine("EXT_" + n, settings.types[i].extensions);
    ini += IniLine("OPT_" + n, settings.types[i].options);
  }
  for (size_t i = 0; i < settings.pdxPaths.size(); ++i) {
    ini += IniLine("PDXPath_" + std::to_string(i), settings.pdxPaths[i]);
  }
  for (const auto& key : settings.otherKeys) ini += IniLine(key.first, key.second);
  // Checked from left to right: a driver setting of 260 characters or more stops the setup before
  // the INI is written.
  ready_ = programReady && driverSetting_.size() < 260 && WriteWholeFile(File("IN_Orvela.ini"), ini) &&
           CopyFileA(BuildBinPath("IN_Orvela.dll").c_str(), DllPath().c_str(), FALSE) != 0;
}

std::string E2ePlayDirectory::Write(const std::string& name,
                                    const std::vector<uint8_t>& bytes) const {
  std::string path = File(name);
  // Built from the whole range, so zero bytes in the data are kept.
  WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

std::vector<StandinEvent> E2ePlayDirectory::DriverLog() const { return ReadStandinLog(LogPath()); }

bool E2ePlayDirectory::WaitForDriver(
    const std::function<bool(const std::vector<StandinEvent>&)>& done, unsigned timeoutMs,
    std::vector<StandinEvent>* seen) const {
  return WaitForStandinLog(LogPath(), done, timeoutMs, seen);
}

// A command line reaches the driver in two ways: with the start of its process, or as request code
// 3 to one already running. Both are gathered in log order.
std::vector<std::string> DriverCommandLines(const std::vector<StandinEvent>& log) {
  std::vector<std::string> lines;
  for (const StandinEvent& e : log) {
    if (e.name == "start") lines.push_back(e.Get("cmdline"));
    if (e.name == "request" && e.Int("cmd") == 3) lines.push_back(e.Get("text"));
  }
  return lines;
}

std::vector<StandinEvent> DriverSongs(const std::vector<StandinEvent>& log) {
  return EventsNamed(log, "song");
}

// The values must match in number and order: {1} does not count a request that carried {1, 0}.
size_t CountRequests(const std::vector<StandinEvent>& log, int code,
                     const std::vector<long long>& values) {
  size_t count = 0;
  for (const StandinEvent& e : log) {
    if (e.name == "request" && e.Int("cmd") == code && EventValues(e) == values) ++count;
  }
  return count;
}

size_t CountRequests(const std::vector<StandinEvent>& log, int code) {
  size_t count = 0;
  for (const StandinEvent& e : log) {
    if (e.name == "request" && e.Int("cmd") == code) ++count;
  }
  return count;
}

// Goes by the process ids in the log's start events and answers how many drivers it had to end
// itself; those that had already exited are not counted.
int EndDriversOfLog(const std::string& logPath) {
  int ended = 0;
  for (const StandinEvent& e : EventsNamed(ReadStandinLog(logPath), "start")) {
    DWORD pid = static_cast<DWORD>(e.Int("pid"));
    HANDLE process = pid ? OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid) : nullptr;
    if (!process) continue;
    // A wait of 0 only asks whether the process still runs. TerminateProcess returns before the
    // process is gone, so the second wait gives it up to 5 seconds.
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT && TerminateProcess(process, 9)) {
      WaitForSingleObject(process, 5000);
      ++ended;
    }
    CloseHandle(process);
  }
  return ended;
}

// directory must end in a separator, because prefix is joined straight onto it. The names come
// back without the directory, and subdirectories are left out.
std::vector<std::string> FilesStartingWith(const std::string& directory,
                                           const std::string& prefix) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((directory + prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// The counts are cleared before the DLL loads, so nothing it reports is lost. An early return
// leaves whatever was made so far to the destructor, which checks the record, library and window
// separately.
E2eModule::E2eModule(const std::string& dllPath) {
  TestThreadId = GetCurrentThreadId();
  InterlockedExchange(&EndNoticeCount, 0);
  InterlockedExchange(&SetInfoCallCount, 0);
  InterlockedExchange(&SetInfoCallsOnTestThread, 0);
  HMODULE library = LoadLibraryA(dllPath.c_str());
  if (!library) return;
  library_ = library;
  using GetModule = InputModule* (*)();
  auto get = reinterpret_cast<GetModule>(
      reinterpret_cast<void*>(GetProcAddress(library, "winampGetInModule2")));
  window_ = CreateHostWindow();
  if (!get || !window_) return;
  record_ = get();
  // As the host does: its windows first, then Init, then the SetInfo callback.
  record_->mainWindow = window_;
  record_->dllInstance = library;
  record_->Init();
  record_->SetInfo = &RecordSetInfo;
}

// The order matters: Stop and Quit run code inside the DLL, so they come before FreeLibrary. The
// window goes after the module that was given its handle, and the last Pump empties the thread's
// queue for the next test.
E2eModule::~E2eModule() {
  if (record_) {
    record_->Stop();
    Quit();
  }
  if (library_) FreeLibrary(static_cast<HMODULE>(library_));
  if (window_) DestroyWindow(static_cast<HWND>(window_));
  Pump();
}

void E2eModule::Quit() {
  if (!record_ || quit_) return;
  // Set before the call, so a test may call Quit itself and the destructor will not repeat it.
  quit_ = true;
  record_->Quit();
}

void E2eModule::Pump() {
  MSG message;
  // Takes messages of the calling thread only, so it must run on the thread that created the
  // window.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

int E2eModule::EndNotices() {
  Pump();
  return static_cast<int>(EndNoticeCount);
}

// The condition is tried at least once, even with a timeout of 0. Messages are pumped before each
// try, so it can depend on end notices.
bool E2eModule::WaitUntil(const std::function<bool()>& condition, unsigned timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    Pump();
    if (condition()) return true;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(10);
  }
}

int E2eModule::SetInfoCalls() const { return static_cast<int>(SetInfoCallCount); }

std::vector<int> E2eModule::LastSetInfo() const {
  return {static_cast<int>(LastSetInfoValues[0]), static_cast<int>(LastSetInfoValues[1]),
          static_cast<int>(LastSetInfoValues[2]), static_cast<int>(LastSetInfoValues[3])};
}

// Also true when SetInfo was not called at all, so check SetInfoCalls as well.
bool E2eModule::SetInfoOffThisThread() const { return SetInfoCallsOnTestThread == 0; }

// False as long as no call has been recorded, and also when the thread cannot be opened for a
// reason other than its id being gone.
bool E2eModule::SetInfoThreadEnded() const {
  DWORD id = static_cast<DWORD>(SetInfoThreadId);
  if (id == 0) return false;
  HANDLE thread = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, id);
  if (!thread) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such thread any more
  FILETIME born = CreationOf(thread);
  // The same id with another creation time is a newer thread, which means the recorded one has
  // ended.
  bool another = born.dwLowDateTime != SetInfoThreadBorn.dwLowDateTime ||
                 born.dwHighDateTime != SetInfoThreadBorn.dwHighDateTime;
  bool ended = another || WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return ended;
}

}  // namespace orvela::test
