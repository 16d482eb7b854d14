#include <windows.h>

#include "support/win32/standin_driver_control.h"

#include "support/win32/driver_facts.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {
namespace {

// The condition is tested before the clock, so a timeout of 0 still checks once and a change
// during the last sleep is still seen.
template <typename Condition>
bool PollUntil(unsigned timeoutMs, Condition condition) {
  DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(10);
  }
}

bool MutexExists() {
  HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, mdxdrv::kMutexName);
  if (mutex == nullptr) return false;
  CloseHandle(mutex);
  return true;
}

// The handle is closed at once, because an open one would keep the area alive after its driver had
// gone and a wait for its absence would never succeed.
bool AreaExists() {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, mdxdrv::kAreaName);
  if (mapping == nullptr) return false;
  CloseHandle(mapping);
  return true;
}

// Returning TRUE keeps the enumeration going, so several drivers are found. A process with two
// such windows is listed twice.
BOOL CALLBACK CollectDriverWindow(HWND window, LPARAM list) {
  char name[260];
  if (GetClassNameA(window, name, sizeof name) && lstrcmpA(name, mdxdrv::kWindowClass) == 0) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    reinterpret_cast<std::vector<DWORD>*>(list)->push_back(pid);
  }
  return TRUE;
}

}  // namespace

std::string StandinDriverCommandLine(const StandinDriverLaunch& launch) {
  std::string line = Quoted(StandinDriverExe());
  if (!launch.log.empty()) line += " --log=" + Quoted(launch.log);
  // The default lifetime of a minute ends a driver that a failed test leaves behind. Only options
  // is searched for a replacement, not driverArgs.
  if (launch.options.find("--lifetime=") == std::string::npos) line += " --lifetime=60000";
  if (!launch.options.empty()) line += " " + launch.options;
  if (!launch.driverArgs.empty()) line += " " + launch.driverArgs;
  if (!launch.song.empty()) line += " " + Quoted(launch.song);
  return line;
}

StandinDriverProcess::~StandinDriverProcess() { Stop(); }

bool StandinDriverProcess::Start(const StandinDriverLaunch& launch) {
  return StartCommandLine(StandinDriverCommandLine(launch));
}

// Stopping first keeps one process per object; overwriting process_ would leak the handle and lose
// the running driver.
bool StandinDriverProcess::StartCommandLine(const std::string& commandLine) {
  Stop();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info{};
  // CreateProcessA takes a non-const buffer, hence the copy. With no application name given, the
  // program is taken from the start of this line.
  std::string writable = commandLine;
  if (!CreateProcessA(nullptr, &writable[0], nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &startup, &info)) {
    return false;
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
  return true;
}

// These names are not tied to process_, so a driver left from before would also satisfy the wait.
bool StandinDriverProcess::WaitReady(unsigned timeoutMs) {
  return PollUntil(timeoutMs, [&] { return MutexExists() && AreaExists(); });
}

bool StandinDriverProcess::WaitExit(unsigned timeoutMs) {
  if (process_ == nullptr) return true;
  return WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
}

bool StandinDriverProcess::Running() const {
  return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

// Running is asked first because GetExitCodeProcess also succeeds for a live process, giving a
// placeholder code. After Stop the handle is gone and the answer is -1.
long StandinDriverProcess::ExitCode() const {
  DWORD code = 0;
  if (process_ == nullptr || Running() || !GetExitCodeProcess(process_, &code)) return -1;
  return static_cast<long>(code);
}

void StandinDriverProcess::Stop() {
  if (process_ == nullptr) return;
  if (Running()) {
    TerminateProcess(process_, 9);
    // TerminateProcess only begins the ending; the wait lets the process go before the next start.
    WaitForSingleObject(process_, 5000);
  }
  CloseHandle(process_);
  process_ = nullptr;
  id_ = 0;
}

bool WaitForDriverMutex(bool present, unsigned timeoutMs) {
  return PollUntil(timeoutMs, [&] { return MutexExists() == present; });
}

bool WaitForDriverArea(bool present, unsigned timeoutMs) {
  return PollUntil(timeoutMs, [&] { return AreaExists() == present; });
}

bool DriverWindowExists() { return FindWindowA(mdxdrv::kWindowClass, nullptr) != nullptr; }

// The ids are collected before anything is ended, so windows do not vanish during the enumeration.
// The timeout applies to each process: three drivers may take three times as long.
int StopStandinDriversByWindow(unsigned timeoutMs) {
  std::vector<DWORD> pids;
  EnumWindows(CollectDriverWindow, reinterpret_cast<LPARAM>(&pids));
  int ended = 0;
  for (DWORD pid : pids) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) continue;
    if (TerminateProcess(process, 9)) ++ended;
    WaitForSingleObject(process, timeoutMs);
    CloseHandle(process);
  }
  return ended;
}

// A failed read is not reported, so a poller can simply try again while the driver has not yet
// made its log.
std::vector<StandinEvent> ReadStandinLog(const std::string& path) {
  std::string text;
  ReadWholeFile(path, &text);
  return ParseStandinEvents(text, true);
}

bool WaitForStandinLog(const std::string& path,
                       const std::function<bool(const std::vector<StandinEvent>&)>& done,
                       unsigned timeoutMs, std::vector<StandinEvent>* seen) {
  // Kept outside the lambda so that seen gets the last events read even after a timeout, which
  // helps a test explain its failure.
  std::vector<StandinEvent> events;
  bool ok = PollUntil(timeoutMs, [&] {
    events = ReadStandinLog(path);
    return done(events);
  });
  if (seen) *seen = events;
  return ok;
}

// The count runs from the start of the log, so events logged before this call are included, and
// more than count also satisfies it.
bool WaitForStandinEvent(const std::string& path, const std::string& name, size_t count,
                         unsigned timeoutMs, std::vector<StandinEvent>* seen) {
  return WaitForStandinLog(
      path, [&](const std::vector<StandinEvent>& events) { return CountEvents(events, name) >= count; },
      timeoutMs, seen);
}

}  // namespace orvela::test
