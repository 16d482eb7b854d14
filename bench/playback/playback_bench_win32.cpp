// How fast the playback thread carries out the host's requests, and what it costs
// while a song plays: the real IN_Orvela.dll, loaded here as the host loads it,
// against the stand-in driver.
//
//   cmake/wine-run <build>/bin/playback_bench.exe [tries] [seconds]
//
// Latencies: from Pause and from SetOutputTime to the driver logging the command, and
// from Stop to its return; median and 99th percentile over the tries. The driver's log
// is read every millisecond, so a latency is late by about that much.
// Cost: the playback thread's busy time per second of playback. Wine counts thread CPU
// time in 10 ms ticks, far too coarse here, so the busy time is the thread's wall time
// minus what it spent blocked in Sleep and WaitForSingleObject (the library's imports
// of both are wrapped to time them); the coarse CPU clock is printed beside it.
// Floor, in the same run: the pass the thread is built from, one 10 ms wait and two
// exchanges (a position and a state request), made by this program on its own thread
// with the same driver link code. Goal: latencies within one pass, and under 1 ms of
// busy time per second of playback.
// Stop and then Quit in each state a driver can be in (a new stand-in driver for each):
// between exchanges, while it takes a song handed over late, never answering, and
// answering every request late. Goal: Stop within 2 s in each, Quit within 2 s after it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/driver_player.h"
#include "driver/protocol.h"
#include "hostapi/input_module.h"

namespace {

// ---- time ---------------------------------------------------------------------------

LONGLONG Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

double TicksToMs(LONGLONG ticks) {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency);
}

struct Figures {
  double median = 0;
  double p99 = 0;
};

Figures Summarise(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  size_t p99 = std::min(n - 1, (n * 99 + 99) / 100 - 1);
  return Figures{values[n / 2], values[p99]};
}

// ---- blocked time per thread, through wrapped imports ---------------------------------

struct BlockedRecord {
  DWORD thread = 0;
  LONGLONG total = 0;  // ticks spent blocked in finished calls
  LONGLONG since = 0;  // start of the call now blocking, 0 when none
  long waits = 0;      // WaitForSingleObject calls with a 10 ms bound: the thread's passes
};

CRITICAL_SECTION BlockedLock;
BlockedRecord Records[8];

using SleepFunction = void(WINAPI*)(DWORD);
using WaitFunction = DWORD(WINAPI*)(HANDLE, DWORD);
SleepFunction RealSleep = nullptr;
WaitFunction RealWait = nullptr;

BlockedRecord* RecordOf(DWORD thread) {
  for (BlockedRecord& r : Records) {
    if (r.thread == thread) return &r;
    if (r.thread == 0) {
      r.thread = thread;
      return &r;
    }
  }
  return nullptr;
}

void BeginBlocked(bool pass) {
  EnterCriticalSection(&BlockedLock);
  if (BlockedRecord* r = RecordOf(GetCurrentThreadId())) {
    r->since = Now();
    if (pass) ++r->waits;
  }
  LeaveCriticalSection(&BlockedLock);
}

void EndBlocked() {
  EnterCriticalSection(&BlockedLock);
  if (BlockedRecord* r = RecordOf(GetCurrentThreadId())) {
    r->total += Now() - r->since;
    r->since = 0;
  }
  LeaveCriticalSection(&BlockedLock);
}

void WINAPI TimedSleep(DWORD ms) {
  BeginBlocked(false);
  RealSleep(ms);
  EndBlocked();
}

DWORD WINAPI TimedWait(HANDLE object, DWORD ms) {
  BeginBlocked(ms == 10);
  DWORD result = RealWait(object, ms);
  EndBlocked();
  return result;
}

// Blocked ticks of thread up to now (a call still blocking counts up to now), and its
// passes so far.
LONGLONG BlockedSoFar(DWORD thread, long* waits = nullptr) {
  EnterCriticalSection(&BlockedLock);
  LONGLONG blocked = 0;
  for (BlockedRecord& r : Records) {
    if (r.thread != thread) continue;
    blocked = r.total + (r.since ? Now() - r.since : 0);
    if (waits) *waits = r.waits;
  }
  LeaveCriticalSection(&BlockedLock);
  return blocked;
}

// The first thread other than main that blocked in a wrapped call: the playback thread.
DWORD OtherThread(DWORD main) {
  EnterCriticalSection(&BlockedLock);
  DWORD found = 0;
  for (BlockedRecord& r : Records) {
    if (r.thread != 0 && r.thread != main && found == 0) found = r.thread;
  }
  LeaveCriticalSection(&BlockedLock);
  return found;
}

// Forgets every thread but main: each playback has a thread of its own.
void ForgetOtherThreads(DWORD main) {
  EnterCriticalSection(&BlockedLock);
  for (BlockedRecord& r : Records) {
    if (r.thread != main) r = BlockedRecord{};
  }
  LeaveCriticalSection(&BlockedLock);
}

// Points module's imports of Sleep and WaitForSingleObject at the timed wrappers.
int WrapImports(HMODULE module) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return 0;
  int wrapped = 0;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       d->Name != 0; ++d) {
    for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
         slot->u1.Function != 0; ++slot) {
      void* target = reinterpret_cast<void*>(slot->u1.Function);
      uintptr_t replacement = 0;
      if (target == reinterpret_cast<void*>(RealSleep))
        replacement = reinterpret_cast<uintptr_t>(&TimedSleep);
      if (target == reinterpret_cast<void*>(RealWait))
        replacement = reinterpret_cast<uintptr_t>(&TimedWait);
      if (!replacement) continue;
      DWORD old = 0;
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &old);
      slot->u1.Function = replacement;
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, old, &old);
      ++wrapped;
    }
  }
  return wrapped;
}

// ---- the driver's log -------------------------------------------------------------------

// Reads the lines the stand-in driver appends to its log, as they come.
class LogTail {
 public:
  explicit LogTail(const std::string& path) : path_(path) {}
  ~LogTail() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }

  // Waits until a line holding text appears after the lines already taken; answers the
  // moment it was seen, or 0 after timeoutMs.
  LONGLONG WaitFor(const std::string& text, unsigned timeoutMs = 10000) {
    DWORD start = GetTickCount();
    for (;;) {
      Read();
      for (;;) {
        size_t end = buffer_.find('\n');
        if (end == std::string::npos) break;
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (line.find(text) != std::string::npos) return Now();
      }
      if (GetTickCount() - start >= timeoutMs) return 0;
      RealSleep(1);
    }
  }

  // Takes every line there is now, without looking at them.
  void Skip() {
    Read();
    size_t end = buffer_.rfind('\n');
    if (end != std::string::npos) buffer_.erase(0, end + 1);
  }

 private:
  void Read() {
    if (file_ == INVALID_HANDLE_VALUE) {
      file_ = CreateFileA(path_.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file_ == INVALID_HANDLE_VALUE) return;
    }
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file_, chunk, sizeof chunk, &got, nullptr) && got > 0)
      buffer_.append(chunk, got);
  }

  std::string path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::string buffer_;
};

// ---- the host side ----------------------------------------------------------------------

volatile LONG SetInfoCalls = 0;
void CountSetInfo(int, int, int, int) { InterlockedIncrement(&SetInfoCalls); }

bool WaitForSetInfo(LONG count, unsigned timeoutMs = 10000) {
  DWORD start = GetTickCount();
  while (SetInfoCalls < count) {
    if (GetTickCount() - start >= timeoutMs) return false;
    RealSleep(1);
  }
  return true;
}

std::string ProgramDirectory() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string text(path);
  return text.substr(0, text.find_last_of("\\/") + 1);
}

bool WriteText(const std::string& path, const std::string& text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == text.size();
}

bool DriverMutexExists() {
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, orvela::driver::kMutexName);
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

// Ends the drivers the log says were started, when they are still there.
void EndLoggedDrivers(const std::string& log) {
  std::string text;
  HANDLE file = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  CloseHandle(file);
  for (size_t at = text.find("start pid="); at != std::string::npos;
       at = text.find("start pid=", at + 1)) {
    DWORD pid = std::strtoul(text.c_str() + at + 10, nullptr, 10);
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!process) continue;
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
    CloseHandle(process);
  }
}

void RandomPause() { RealSleep(static_cast<DWORD>(std::rand() % 30)); }

// ---- the floor ----------------------------------------------------------------------------

struct FloorFigures {
  Figures pass;  // wall time of one pass, ms
  double busyMsPerS = 0;
};

// The thread's pass without the module around it: a position request, a wait of 10 ms
// for an event nobody signals, a state request; on this program's own thread.
FloorFigures MeasureFloor(double seconds) {
  auto* player = static_cast<orvela::DriverPlayer*>(std::calloc(1, sizeof(orvela::DriverPlayer)));
  orvela::InitDriverSession(&player->driverSession);
  player->self = player;
  orvela::FillPlayerOps(&player->ops);
  player->started = 1;  // so that IsPlaying asks the driver
  HANDLE never = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  DWORD self = GetCurrentThreadId();
  std::vector<double> passes;
  LONGLONG begin = Now();
  LONGLONG blockedBefore = BlockedSoFar(self);
  while (TicksToMs(Now() - begin) < seconds * 1000.0) {
    LONGLONG start = Now();
    player->ops.GetPosition(player);
    TimedWait(never, 10);
    player->ops.IsPlaying(player);
    passes.push_back(TicksToMs(Now() - start));
  }
  LONGLONG wall = Now() - begin;
  LONGLONG blocked = BlockedSoFar(self) - blockedBefore;
  CloseHandle(never);
  std::free(player);
  FloorFigures f;
  f.pass = Summarise(passes);
  f.busyMsPerS = TicksToMs(wall - blocked) / (TicksToMs(wall) / 1000.0);
  return f;
}

double ThreadCpuMs(HANDLE thread) {
  FILETIME created, exited, kernel, user;
  if (!thread || !GetThreadTimes(thread, &created, &exited, &kernel, &user)) return -1;
  auto join = [](const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(join(kernel) + join(user)) / 10000.0;
}

void PrintFigures(const char* what, const Figures& f, const Figures& pass) {
  std::printf("  %-28s median %7.2f ms   p99 %7.2f ms   %s\n", what, f.median, f.p99,
              f.p99 <= pass.p99 ? "(within one pass)" : "(longer than one pass)");
}

}  // namespace

int main(int argc, char** argv) {
  const int tries = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100;
  const double seconds = argc > 2 ? std::max(2.0, std::atof(argv[2])) : 10.0;
  setvbuf(stdout, nullptr, _IONBF, 0);
  InitializeCriticalSection(&BlockedLock);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  RealSleep =
      reinterpret_cast<SleepFunction>(reinterpret_cast<void*>(GetProcAddress(kernel, "Sleep")));
  RealWait = reinterpret_cast<WaitFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "WaitForSingleObject")));
  if (DriverMutexExists()) {
    std::printf("a driver is running already; end it first\n");
    return 1;
  }

  // A play directory: the library, its INI with the stand-in as the driver, a song.
  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  std::string dir =
      std::string(temp) + "orvela_playback_bench_" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string bin = ProgramDirectory();
  const std::string log = dir + "driver.log";
  const std::string dll = dir + "IN_Orvela.dll";
  const std::string song = dir + "bench.mdx";
  std::string ini = "[MDXDRV]\r\nMDXDRVPath=" + bin + "standin_driver.exe --log=" + log +
                    " --duration=3600000 --lifetime=900000 /A2\r\n";
  if (!CopyFileA((bin + "IN_Orvela.dll").c_str(), dll.c_str(), FALSE) ||
      !WriteText(dir + "IN_Orvela.ini", ini) ||
      !WriteText(song,
                 std::string("Bench\r\n\x1A", 8) + std::string(1, '\0') + std::string(64, '\0'))) {
    std::printf("cannot set up %s\n", dir.c_str());
    return 1;
  }
  HMODULE library = LoadLibraryA(dll.c_str());
  auto get = library ? reinterpret_cast<orvela::InputModule* (*)()>(
                           reinterpret_cast<void*>(GetProcAddress(library, "winampGetInModule2")))
                     : nullptr;
  if (!get) {
    std::printf("cannot load %s\n", dll.c_str());
    return 1;
  }
  int wrapped = WrapImports(library) + WrapImports(GetModuleHandleA(nullptr));
  if (wrapped < 3)
    std::printf("note: only %d imports wrapped; busy times include waits\n", wrapped);
  orvela::InputModule* module = get();
  HWND window =
      CreateWindowA("STATIC", "bench host", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  module->mainWindow = window;
  module->Init();
  module->SetInfo = &CountSetInfo;
  LogTail tail(log);
  const DWORD mainThread = GetCurrentThreadId();
  int status = 0;

  // The first Play starts the driver; every later one hands it the song.
  LONG playbacks = 0;
  auto play = [&]() {
    ForgetOtherThreads(mainThread);
    if (module->Play(song.c_str()) != 0) return false;
    return WaitForSetInfo(++playbacks);
  };
  if (!play()) {
    std::printf("the first playback did not start\n");
    status = 1;
  }
  module->Stop();

  FloorFigures floor = MeasureFloor(std::min(seconds, 5.0));
  std::vector<double> pauses, resumes, seeks, stops;
  double busyMsPerS = -1, cpuMsPerS = -1, passesPerS = 0;

  if (status == 0 && play()) {
    tail.Skip();
    for (int i = 0; i < tries; ++i) {
      RandomPause();
      LONGLONG t0 = Now();
      module->Pause();
      LONGLONG t1 = tail.WaitFor(" cmd=1 values=0,0 ");
      RandomPause();
      LONGLONG t2 = Now();
      module->UnPause();
      LONGLONG t3 = tail.WaitFor(" cmd=1 values=1,0 ");
      if (!t1 || !t3) break;
      pauses.push_back(TicksToMs(t1 - t0));
      resumes.push_back(TicksToMs(t3 - t2));
    }
    for (int i = 0; i < tries; ++i) {
      RandomPause();
      int target = 1000 + i;
      std::string text = " cmd=4 values=" + std::to_string(target + 1) + ",0 ";
      LONGLONG t0 = Now();
      module->SetOutputTime(target);
      LONGLONG t1 = tail.WaitFor(text);
      if (!t1) break;
      seeks.push_back(TicksToMs(t1 - t0));
    }

    // A quiet stretch of playback, measured on the playback thread alone.
    DWORD playback = OtherThread(mainThread);
    HANDLE thread = playback ? OpenThread(THREAD_QUERY_INFORMATION, FALSE, playback) : nullptr;
    long waitsBefore = 0, waitsAfter = 0;
    LONGLONG begin = Now();
    LONGLONG blockedBefore = BlockedSoFar(playback, &waitsBefore);
    double cpuBefore = ThreadCpuMs(thread);
    RealSleep(static_cast<DWORD>(seconds * 1000));
    LONGLONG wall = Now() - begin;
    LONGLONG blocked = BlockedSoFar(playback, &waitsAfter) - blockedBefore;
    double cpu = ThreadCpuMs(thread) - cpuBefore;
    double wallS = TicksToMs(wall) / 1000.0;
    if (playback) {
      busyMsPerS = TicksToMs(wall - blocked) / wallS;
      cpuMsPerS = cpuBefore >= 0 ? cpu / wallS : -1;
      passesPerS = (waitsAfter - waitsBefore) / wallS;
    }
    if (thread) CloseHandle(thread);
    module->Stop();

    for (int i = 0; i < tries; ++i) {
      if (!play()) break;
      RandomPause();
      LONGLONG t0 = Now();
      module->Stop();
      stops.push_back(TicksToMs(Now() - t0));
    }
  }

  // Stop and then Quit in each state a driver can be in, a new driver (and a fresh
  // Init after the last state's Quit) for each.
  struct DriverState {
    const char* name;
    const char* fault;  // the stand-in's options; "" answers at once
    bool handOver;      // stopped while the second song is handed over
    const char* busyAt; // the log text that shows the thread is waiting for the driver
  };
  const DriverState states[] = {
      {"between exchanges", "", false, ""},
      {"during a hand-over", "--fault=late:3:20000", true, " cmd=3 "},
      {"never answering", "--fault=noreply", false, " cmd=1 values=-1,0 "},
      {"answering late (3 s)", "--fault=delay:3000", false, " cmd=1 values=-1,0 "},
  };
  struct StateFigures {
    double stopMs = -1;
    double quitMs = -1;
  };
  std::vector<StateFigures> stateFigures;
  if (status == 0) {
    for (const DriverState& state : states) {
      module->Stop();
      module->Quit();
      EndLoggedDrivers(log);
      for (int wait = 0; wait < 500 && DriverMutexExists(); ++wait) RealSleep(10);
      // The driver the module launches next inherits this from the module's process.
      SetEnvironmentVariableA("STANDIN_DRIVER_OPTIONS", state.fault);
      module->Init();
      tail.Skip();
      StateFigures figures;
      // A driver that answers late or not at all gives no first pass to wait for.
      bool ready = state.handOver || !*state.busyAt ? play() : module->Play(song.c_str()) == 0;
      if (ready && state.handOver) {
        module->Stop();
        tail.Skip();
        ready = module->Play(song.c_str()) == 0;
      }
      if (ready && *state.busyAt) ready = tail.WaitFor(state.busyAt) != 0;
      if (ready && !*state.busyAt) RandomPause();
      if (ready) {
        LONGLONG t0 = Now();
        module->Stop();
        figures.stopMs = TicksToMs(Now() - t0);
        t0 = Now();
        module->Quit();
        figures.quitMs = TicksToMs(Now() - t0);
        module->Init();
      }
      stateFigures.push_back(figures);
    }
    EndLoggedDrivers(log);
    SetEnvironmentVariableA("STANDIN_DRIVER_OPTIONS", nullptr);
  }

  std::printf("playback against the stand-in driver (%d tries each, %.0f s of playback)\n", tries,
              seconds);
  std::printf("  floor: one pass (10 ms wait + 2 exchanges)   median %7.2f ms   p99 %7.2f ms\n",
              floor.pass.median, floor.pass.p99);
  PrintFigures("Pause -> driver has it", Summarise(pauses), floor.pass);
  PrintFigures("UnPause -> driver has it", Summarise(resumes), floor.pass);
  PrintFigures("SetOutputTime -> driver", Summarise(seeks), floor.pass);
  PrintFigures("Stop -> returns", Summarise(stops), floor.pass);
  bool statesDone = stateFigures.size() == std::size(states);
  for (size_t i = 0; i < stateFigures.size(); ++i) {
    const StateFigures& f = stateFigures[i];
    std::printf("  driver %-22s Stop %8.2f ms   Quit after it %8.2f ms   (goal: each within 2000 ms)%s\n",
                states[i].name, f.stopMs, f.quitMs,
                f.stopMs < 0 ? "   did not get there" : "");
    if (f.stopMs < 0) statesDone = false;
  }
  std::printf(
      "  playback thread busy     %7.2f ms per s of playback   (floor %7.2f ms per s; goal: under "
      "1 ms)\n",
      busyMsPerS, floor.busyMsPerS);
  std::printf("  playback thread CPU clock %6.2f ms per s (10 ms ticks)   passes %5.1f per s\n",
              cpuMsPerS, passesPerS);
  if (pauses.size() < static_cast<size_t>(tries) || seeks.size() < static_cast<size_t>(tries) ||
      stops.size() < static_cast<size_t>(tries) || !statesDone) {
    std::printf("  some tries did not complete (pause %zu, seek %zu, stop %zu, driver states %zu)\n",
                pauses.size(), seeks.size(), stops.size(), stateFigures.size());
    status = 1;
  }

  module->Stop();
  module->Quit();
  FreeLibrary(library);
  DestroyWindow(window);
  for (int i = 0; i < 500 && DriverMutexExists(); ++i) RealSleep(10);
  EndLoggedDrivers(log);
  DeleteFileA(song.c_str());
  if (status == 0) DeleteFileA(log.c_str());
  if (status != 0) std::printf("  the driver's log stays in %s\n", log.c_str());
  DeleteFileA((dir + "IN_Orvela.ini").c_str());
  DeleteFileA(dll.c_str());
  if (status == 0) RemoveDirectoryA(dir.c_str());
  return status;
}
