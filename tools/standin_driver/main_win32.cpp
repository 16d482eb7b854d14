// standin_driver: plays the part of MDXDRV for tests. It owns the driver's mutex, its
// shared area and its window, answers requests, "plays" songs in real time, logs every
// event, and misbehaves on purpose when asked to (see README.md).
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command_line.h"
#include "mdxdrv.h"
#include "driver_core.h"
#include "driver_window.h"
#include "event_log.h"
#include "options.h"
#include "shared_area.h"
#include "song_files.h"

namespace orvela::standin {
namespace {

// How long an exiting driver waits for the client to take the exit reply (it clears
// the request word) before it goes anyway: the client checks for the driver's mutex
// after every pause, and a driver gone too soon makes the client's wait fail.
constexpr uint32_t kExitHandOverMs = 2000;
// How long the driver keeps the lock after a reply, waiting for the client to let go of
// it, before it marks the message unwritten: a client that never does is given up on.
constexpr uint32_t kMarkHandOverMs = 2000;

struct StandinDriver {
  DriverCore core;
  SharedAreaView area;
  HANDLE mutex = nullptr;
  uint32_t startTick = 0;
  uint32_t generation = 0;
  bool areaMade = false;
  bool lockHeld = false;
  int32_t unanswered = 0;   // a request taken but not answered yet (delayed or ignored)
  bool replyDue = false;
  DriverRequest dueRequest;
  uint32_t dueTick = 0;
  bool resetDone = false;
  bool lateDone = false;    // the late answer of the late fault was given (or is due)
  bool busyLate = false;    // answering it: no other request is read meanwhile
  int32_t lateSlot = 0;
  int32_t markSlot = 0;     // the reply whose client is awaited before the message is marked
  uint32_t markSince = 0;
};

StandinDriver Driver;  // the one driver of this process

[[noreturn]] void Exit(const char* reason, int code) {
  LogEvent(EventLine("exit").Word("reason", reason));
  CloseSharedArea(&Driver.area);
  DestroyDriverWindow();
  if (Driver.mutex) CloseHandle(Driver.mutex);
  int32_t linger = Driver.core.options.faults.lingerExitMs;
  if (linger > 0 && std::strcmp(reason, "command") == 0) {
    LogEvent(EventLine("lingering").Int("ms", linger));
    Sleep(static_cast<DWORD>(linger));
  }
  CloseEventLog();
  ExitProcess(code);
}

std::string Environment(const char* name) {
  char buffer[4096];
  DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

void MakeArea() {
  Driver.areaMade = true;
  if (!CreateSharedArea(&Driver.area, Driver.core.options.areaSize)) {
    LogEvent(EventLine("area").Int("size", 0).Int("generation", 0));
    return;
  }
  InitialiseSharedArea(Driver.area, Driver.generation);
  if (Driver.core.options.markUnwritten) MarkMessageUnwritten(Driver.area);
  const DriverFaults& faults = Driver.core.options.faults;
  if (faults.slotsFull) {
    for (int i = mdxdrv::kFirstClientSlot; i <= mdxdrv::kLastClientSlot; ++i) {
      WriteSlot(Driver.area, i, static_cast<uint8_t>(i));
    }
  }
  if (faults.holdLock) {
    TakeLockWord(Driver.area);
    Driver.lockHeld = true;
  }
  LogEvent(EventLine("area")
               .Int("size", Driver.area.size)
               .Int("generation", static_cast<int32_t>(Driver.generation)));
}

bool Claimed(int32_t slot) {
  return slot >= 0 && slot < mdxdrv::kSlotCount && ReadSlot(Driver.area, slot) == slot;
}

void Answer(int32_t slot, const DriverRequest& request, uint32_t now) {
  RequestOutcome outcome = CarryOut(&Driver.core, request, now);
  WriteReply(Driver.area.bytes + mdxdrv::kMessageOffset,
             Driver.area.size - mdxdrv::kMessageOffset, outcome.reply);
  if (Driver.core.options.markUnwritten && !outcome.exit) {
    // Counted on top of the client's hold, before the client can let go of it: no other
    // client gets in between the client's release and the marking.
    TakeLockWord(Driver.area);
    Driver.markSlot = slot;
    Driver.markSince = now;
  }
  StoreRequestWord(Driver.area, -slot);
  Driver.unanswered = 0;
  Driver.replyDue = false;
  if (!outcome.exit) return;
  uint32_t start = GetTickCount();
  while (ReadRequestWord(Driver.area) == -slot && GetTickCount() - start < kExitHandOverMs) {
    Sleep(1);
  }
  int32_t slowExit = Driver.core.options.faults.slowExitMs;
  if (slowExit > 0) {
    LogEvent(EventLine("exiting").Int("ms", slowExit));
    Sleep(static_cast<DWORD>(slowExit));
  }
  Exit("command", 0);
}

// Once the client has taken the reply and let go of the lock (only the driver's own hold
// is left), the message is marked unwritten and the lock given back.
void MarkOnceTaken(uint32_t now) {
  bool taken = ReadRequestWord(Driver.area) != -Driver.markSlot && ReadLockWord(Driver.area) == 0;
  if (!taken && now - Driver.markSince < kMarkHandOverMs) return;
  if (taken) MarkMessageUnwritten(Driver.area);
  LogEvent(EventLine("unwritten").Int("slot", Driver.markSlot).Int("marked", taken ? 1 : 0));
  Driver.markSlot = 0;
  ReleaseLockWord(Driver.area);
}

void PollRequest(uint32_t now) {
  if (Driver.markSlot != 0) {
    MarkOnceTaken(now);
    return;
  }
  if (Driver.busyLate) {
    // Whatever the client did meanwhile, the answer goes where a driver that cannot
    // take it back writes it: into message, and the negated slot into request.
    if (static_cast<int32_t>(now - Driver.dueTick) < 0) return;
    Driver.busyLate = false;
    LogEvent(EventLine("late").Int("slot", Driver.lateSlot).Int("cmd", Driver.dueRequest.command));
    Answer(Driver.lateSlot, Driver.dueRequest, now);
    return;
  }
  int32_t request = ReadRequestWord(Driver.area);
  if (request <= 0 || request != Driver.unanswered) {
    // A client that withdrew its request gets no late answer.
    if (Driver.unanswered != 0 && request != Driver.unanswered) {
      Driver.unanswered = 0;
      Driver.replyDue = false;
    }
  }
  if (request <= 0) return;
  if (request == Driver.unanswered) {
    if (Driver.replyDue && static_cast<int32_t>(now - Driver.dueTick) >= 0) {
      Answer(request, Driver.dueRequest, now);
    }
    return;
  }

  ByteView message(Driver.area.bytes + mdxdrv::kMessageOffset,
                   Driver.area.size - mdxdrv::kMessageOffset);
  DriverRequest read = ReadRequest(message);
  LogRequest(request, read, ReadLockWord(Driver.area), Claimed(request));
  const DriverFaults& faults = Driver.core.options.faults;
  if (faults.exitPending) Exit("fault", 0);
  if (faults.reset && !Driver.resetDone) {
    Driver.resetDone = true;
    Driver.generation += 1;
    Driver.lockHeld = false;
    InitialiseSharedArea(Driver.area, Driver.generation);
    LogEvent(EventLine("reset").Int("generation", static_cast<int32_t>(Driver.generation)));
    return;
  }
  if (faults.lateCode != 0 && read.command == faults.lateCode && !Driver.lateDone) {
    Driver.lateDone = true;
    Driver.busyLate = true;
    Driver.lateSlot = request;
    Driver.dueRequest = read;
    Driver.dueTick = now + static_cast<uint32_t>(faults.lateMs);
    return;
  }
  Driver.unanswered = request;
  if (faults.noReply) return;
  if (faults.delayMs > 0) {
    Driver.replyDue = true;
    Driver.dueRequest = read;
    Driver.dueTick = now + static_cast<uint32_t>(faults.delayMs);
    return;
  }
  Answer(request, read, now);
}

int Run() {
  // Log lines on stdout must read the same byte for byte as in a file.
  _setmode(_fileno(stdout), _O_BINARY);
  const char* commandLine = GetCommandLineA();
  DriverOptions& options = Driver.core.options;
  options.logPath = Environment("STANDIN_DRIVER_LOG");
  ApplyDriverOptionList(&options, Environment("STANDIN_DRIVER_OPTIONS"));
  DriverCommandLine own = SplitDriverCommandLine(commandLine);
  for (const std::string& token : own.standinTokens) ApplyDriverOption(&options, token);
  Driver.core.files = Win32SongFiles();

  OpenEventLog(options.logPath);
  Driver.startTick = GetTickCount();
  DWORD pid = GetCurrentProcessId();
  Driver.generation = (Driver.startTick * 2654435761u) ^ (pid << 8);
  LogEvent(EventLine("start").Int("pid", pid).Text("cmdline", commandLine));

  Driver.mutex = CreateMutexA(nullptr, FALSE, mdxdrv::kMutexName);
  if (Driver.mutex == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
    // Another driver runs; this one must not touch its area.
    if (Driver.mutex) CloseHandle(Driver.mutex);
    Driver.mutex = nullptr;
    Exit("duplicate", 2);
  }
  CreateDriverWindow();
  if (options.faults.noAreaMs == 0) MakeArea();
  TakeCommandLine(&Driver.core, commandLine, "start", Driver.startTick);

  for (;;) {
    uint32_t now = GetTickCount();
    uint32_t alive = now - Driver.startTick;
    if (alive >= static_cast<uint32_t>(options.lifetimeMs)) Exit("lifetime", 0);
    if (!Driver.areaMade && alive >= static_cast<uint32_t>(options.faults.noAreaMs)) MakeArea();
    if (Driver.lockHeld && options.faults.holdLockMs >= 0 &&
        alive >= static_cast<uint32_t>(options.faults.noAreaMs + options.faults.holdLockMs)) {
      ReleaseLockWord(Driver.area);
      Driver.lockHeld = false;
    }
    AdvanceAndLog(&Driver.core, now);
    if (Driver.area.bytes) PollRequest(now);
    PumpDriverMessages(1);
  }
}

}  // namespace
}  // namespace orvela::standin

int main() { return orvela::standin::Run(); }
