// What one request exchange costs against a driver that answers at once, next to the
// floor: the bare system calls no exchange can do without (open the mapping, map it,
// the interlocked lock, unmap, close).
//
// The 10 ms pause before the first look at the reply makes up nearly all of the wall
// time; the figure to keep small is the time the thread is busy. Wine counts thread
// CPU time in 10 ms ticks, far too coarse for one exchange, so the busy time of each
// exchange is measured as its wall time minus the time it spent inside Sleep (this
// program's own import of Sleep is wrapped to time it). The thread's CPU clock over
// the whole run is printed beside it as a coarse cross-check.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver_player.h"
#include "driver/protocol.h"

namespace {

using SleepFunction = void(WINAPI*)(DWORD);
SleepFunction RealSleep = nullptr;
LONGLONG SleptTicks = 0;  // only the measuring thread sleeps through the wrapper

void WINAPI TimedSleep(DWORD ms) {
  LARGE_INTEGER before, after;
  QueryPerformanceCounter(&before);
  RealSleep(ms);
  QueryPerformanceCounter(&after);
  SleptTicks += after.QuadPart - before.QuadPart;
}

// Points this program's import of Sleep at TimedSleep.
bool WrapSleep() {
  auto* base = reinterpret_cast<uint8_t*>(GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return false;
  RealSleep = reinterpret_cast<SleepFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "Sleep")));
  if (!RealSleep) return false;
  bool wrapped = false;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       d->Name != 0; ++d) {
    for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
         slot->u1.Function != 0; ++slot) {
      if (reinterpret_cast<void*>(slot->u1.Function) != reinterpret_cast<void*>(RealSleep)) continue;
      DWORD old = 0;
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &old);
      slot->u1.Function = reinterpret_cast<uintptr_t>(&TimedSleep);
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, old, &old);
      wrapped = true;
    }
  }
  return wrapped;
}

double TicksToUs(LONGLONG ticks) {
  static LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return static_cast<double>(ticks) * 1e6 / static_cast<double>(frequency);
}

LONGLONG Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

// User and kernel time of this thread, in microseconds (10 ms steps under Wine).
double ThreadCpuUs() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto join = [](const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(join(kernel) + join(user)) / 10.0;
}

struct Figures {
  double median;
  double p99;
};

Figures Summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  size_t p99 = std::min(n - 1, (n * 99 + 99) / 100 - 1);
  return Figures{values[n / 2], values[p99]};
}

bool DriverObjectsExist() {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, orvela::driver::kAreaName);
  if (!mapping) return false;
  CloseHandle(mapping);
  return true;
}

bool WaitForArea(unsigned timeoutMs) {
  for (unsigned waited = 0; waited < timeoutMs; waited += 10) {
    if (DriverObjectsExist()) return true;
    Sleep(10);
  }
  return false;
}

// The system calls no exchange can do without: open the mapping, map it, take and give
// back the lock, unmap, close.
void FloorRound() {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, orvela::driver::kAreaName);
  if (!mapping) return;
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, orvela::driver::kMinAreaSize);
  if (view) {
    auto* lock = static_cast<volatile LONG*>(view);
    InterlockedIncrement(lock);
    InterlockedDecrement(lock);
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
}

std::string ProgramDirectory() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string text(path);
  return text.substr(0, text.find_last_of("\\/") + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int exchanges = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  setvbuf(stdout, nullptr, _IONBF, 0);

  if (DriverObjectsExist()) {
    std::printf("a driver is running already; end it first\n");
    return 1;
  }
  // The stand-in's log goes to a file of its own, not onto this program's output.
  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  std::string log = std::string(temp) + "driver_exchange_bench.log";
  DeleteFileA(log.c_str());
  std::string command = "\"" + ProgramDirectory() + "standin_driver.exe\" --log=\"" + log +
                        "\" --lifetime=600000 /A2";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION driverProcess{};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &startup, &driverProcess)) {
    std::printf("cannot start %s\n", command.c_str());
    return 1;
  }
  CloseHandle(driverProcess.hThread);
  if (!WaitForArea(10000)) {
    std::printf("the stand-in driver made no area\n");
    TerminateProcess(driverProcess.hProcess, 1);
    CloseHandle(driverProcess.hProcess);
    return 1;
  }
  if (!WrapSleep()) std::printf("note: Sleep could not be wrapped; busy times include sleeps\n");

  // The exchange the playback thread makes every pass: a position request and its reply.
  auto* player = static_cast<orvela::DriverPlayer*>(std::calloc(1, sizeof(orvela::DriverPlayer)));
  orvela::InitDriverSession(&player->driverSession);
  player->self = player;
  orvela::FillPlayerOps(&player->ops);
  for (int i = 0; i < 20; ++i) player->ops.GetPosition(player);

  // Exchanges and floor rounds alternate, each after a pause of the same length, so that
  // both meet the same state of caches and processor after the thread has slept.
  std::vector<double> wall, busy, floorBusy;
  double exchangeCpu = 0;
  double floorCpu = 0;
  for (int i = 0; i < exchanges; ++i) {
    LONGLONG slept = SleptTicks;
    double cpu = ThreadCpuUs();
    LONGLONG start = Now();
    player->ops.GetPosition(player);
    LONGLONG elapsed = Now() - start;
    exchangeCpu += ThreadCpuUs() - cpu;
    wall.push_back(TicksToUs(elapsed));
    busy.push_back(TicksToUs(elapsed - (SleptTicks - slept)));

    RealSleep(orvela::kPauseMs);
    cpu = ThreadCpuUs();
    start = Now();
    FloorRound();
    floorBusy.push_back(TicksToUs(Now() - start));
    floorCpu += ThreadCpuUs() - cpu;
    RealSleep(orvela::kPauseMs);
  }
  double exchangeCpuMean = exchangeCpu / exchanges;
  double floorCpuMean = floorCpu / exchanges;

  Figures w = Summarise(wall), b = Summarise(busy), f = Summarise(floorBusy);
  std::printf("driver exchange against the stand-in driver (%d exchanges and floor rounds)\n",
              exchanges);
  std::printf("  exchange wall time     median %9.1f us   p99 %9.1f us\n", w.median, w.p99);
  std::printf("  exchange CPU (busy)    median %9.1f us   p99 %9.1f us\n", b.median, b.p99);
  std::printf("  floor CPU (busy)       median %9.1f us   p99 %9.1f us\n", f.median, f.p99);
  std::printf("  exchange / floor       median %9.2f x    (goal: at most 1.50 x)\n",
              b.median / f.median);
  std::printf("  thread CPU clock mean  exchange %7.1f us   floor %7.1f us   (10 ms ticks)\n",
              exchangeCpuMean, floorCpuMean);

  orvela::ShutdownDriver(nullptr);
  std::free(player);
  if (WaitForSingleObject(driverProcess.hProcess, 5000) != WAIT_OBJECT_0) {
    TerminateProcess(driverProcess.hProcess, 1);
  }
  CloseHandle(driverProcess.hProcess);
  DeleteFileA(log.c_str());
  return 0;
}
