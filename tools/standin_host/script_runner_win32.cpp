/*
 * Runs a parsed script on a thread of its own, announcing each step with a "do" event before
 * RunStep carries it out. RunStep posts commands and messages to the host's windows, hands
 * playback calls to the window thread, or blocks in a wait. Waits for events compare the host's
 * counts with Taken under eventLock, while waits for a position or pause state poll the module.
 * Once the steps end, the thread posts WM_CLOSE to the main window, unless the host is closing
 * already.
 */
#include <windows.h>

#include <chrono>

#include "host_output.h"
#include "host_player.h"
#include "host_state.h"
#include "host_windows.h"
#include "script_runner.h"
#include "unicode_mode.h"

namespace orvela::standin {
namespace {

std::vector<ScriptStep> Steps;
HANDLE ScriptThread = nullptr;
// Touched only by the script thread, so it needs no lock of its own; the host's counts are
// compared with it under eventLock.
HostEventCounts Taken;  // occurrences the script's waits have used up

// A missing argument gives the fallback, which is how optional bounds work: "waitfor end" has no
// argument 1 and so waits up to 10000 ms.
long long Number(const ScriptStep& step, size_t index, long long fallback) {
  long long value = fallback;
  if (index < step.arguments.size()) ScriptNumber(step.arguments[index], &value);
  return value;
}

HWND WindowArgument(const ScriptStep& step, size_t index) {
  HostWindowKind kind = HostWindowKind::Main;
  if (index < step.arguments.size()) WindowKindOf(step.arguments[index], &kind);
  return static_cast<HWND>(HostWindow(kind));
}

void PostCommand(const ScriptStep& step, unsigned id, size_t windowIndex) {
  PostAndSettle(WindowArgument(step, windowIndex), WM_COMMAND, id, 0);
}

// Sleeps up to ms, ending early when the host closes.
void Pause(long long ms) {
  StandinHost& host = Host();
  std::unique_lock<std::mutex> hold(host.eventLock);
  // Event counts signal through the same condition variable, so the predicate keeps a mere event
  // from cutting the pause short.
  host.eventChanged.wait_for(hold, std::chrono::milliseconds(ms < 0 ? 0 : ms),
                             [&] { return host.closing.load(); });
}

bool WaitForCount(long long HostEventCounts::*counter, long long ms) {
  StandinHost& host = Host();
  std::unique_lock<std::mutex> hold(host.eventLock);
  // An occurrence from before the wait counts too: with ended at 2 and Taken at 1 this returns at
  // once and Taken becomes 2, so the next such wait needs a third end.
  bool ok = host.eventChanged.wait_for(hold, std::chrono::milliseconds(ms), [&] {
    return host.counts.*counter > Taken.*counter || host.closing.load();
  });
  // Closing also satisfies the predicate, so the count is checked again: only a fresh occurrence
  // makes the wait succeed.
  if (!ok || host.counts.*counter <= Taken.*counter) return false;
  ++(Taken.*counter);
  return true;
}

// Polls the module every 10 ms, from this thread, as the real host does from its own.
template <typename Condition>
bool PollModule(long long ms, Condition condition) {
  DWORD start = GetTickCount();
  for (;;) {
    if (Host().closing) return false;
    if (condition()) return true;
    // The unsigned difference stays right when the tick count wraps to zero. The condition is
    // tested first, so a bound of 0 still gives it one try.
    if (GetTickCount() - start >= static_cast<DWORD>(ms)) return false;
    Sleep(10);
  }
}

// Reads arguments[0] unchecked, relying on ParseScript to have refused a waitfor without one. Here
// argument 1 is the bound, except for "position" and "paused", where it is the value and argument
// 2 the bound.
bool WaitFor(const ScriptStep& step) {
  const std::string& what = step.arguments[0];
  InputModule* module = Host().module;
  if (what == "position") {
    long long target = Number(step, 1, 0);
    return PollModule(Number(step, 2, kDefaultWaitForMs),
                      [&] { return module->GetOutputTime() >= target; });
  }
  if (what == "paused") {
    // "waitfor paused" alone waits for a pause; "waitfor paused 0" waits until playback is no
    // longer paused.
    long long wanted = Number(step, 1, 1);
    return PollModule(Number(step, 2, kDefaultWaitForMs),
                      [&] { return module->IsPaused() == wanted; });
  }
  long long bound = Number(step, 1, kDefaultWaitForMs);
  if (what == "end" || what == "1026") return WaitForCount(&HostEventCounts::ended, bound);
  if (what == "start") return WaitForCount(&HostEventCounts::started, bound);
  if (what == "done") return WaitForCount(&HostEventCounts::done, bound);
  if (what == "messagebox") return WaitForCount(&HostEventCounts::messagebox, bound);
  return WaitForCount(&HostEventCounts::setinfo, bound);
}

void PrintPosition() {
  InputModule* module = Host().module;
  PrintEvent(EventLine("position")
                 .Int("ms", module->GetOutputTime())
                 .Int("length", module->GetLength())
                 .Int("paused", module->IsPaused()));
}

// false ends the script.
bool RunStep(const ScriptStep& step) {
  const std::string& v = step.verb;
  InputModule* module = Host().module;
  if (v == "wait") {
    Pause(Number(step, 0, 0));
  } else if (v == "play") {
    PostCommand(step, kCommandPlay, 0);
  } else if (v == "next") {
    PostCommand(step, kCommandNext, 0);
  } else if (v == "prev") {
    PostCommand(step, kCommandPrevious, 0);
  } else if (v == "stop") {
    PostCommand(step, kCommandStop, 0);
  } else if (v == "command") {
    // The id takes argument 0, so the window name moves to argument 1; the fixed commands above
    // have it at 0.
    PostCommand(step, static_cast<unsigned>(Number(step, 0, 0)), 1);
  } else if (v == "pause") {
    RunOnWindowThread([] { PausePlayback(); });
  } else if (v == "unpause") {
    RunOnWindowThread([] { ResumePlayback(); });
  } else if (v == "seek") {
    int ms = static_cast<int>(Number(step, 0, 0));
    // Captured by value, so the call does not depend on this frame's variables when the window
    // thread gets to it.
    RunOnWindowThread([ms] { SeekPlayback(ms); });
  } else if (v == "select") {
    int index = static_cast<int>(Number(step, 0, 0));
    RunOnWindowThread([index] { SelectEntry(index); });
  } else if (v == "dblclick") {
    PostAndSettle(HostWindow(HostWindowKind::Playlist), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  } else if (v == "query") {
    HWND main = static_cast<HWND>(HostWindow(HostWindowKind::Main));
    DWORD_PTR answer = 0;
    if (main) {
      SendMessageTimeoutA(main, WM_USER, 0, kIsPlayingQuery, SMTO_NORMAL, 10000, &answer);
    }
    PrintEvent(EventLine("query").Int("value", static_cast<int64_t>(answer)));
  } else if (v == "position") {
    PrintPosition();
  } else if (v == "waitfor") {
    if (!WaitFor(step)) {
      // A wait cut short by the closing host is no timeout: the script ends without an event and
      // the exit code stays as it was.
      if (Host().closing) return false;
      PrintEvent(EventLine("timeout").Text("what", step.text));
      PrintHuman("Timed out: " + step.text);
      Host().exitCode = 3;
      return false;
    }
  } else if (v == "post" || v == "send") {
    HWND window = WindowArgument(step, 0);
    UINT message = static_cast<UINT>(Number(step, 1, 0));
    WPARAM wParam = static_cast<WPARAM>(Number(step, 2, 0));
    LPARAM lParam = static_cast<LPARAM>(Number(step, 3, 0));
    if (v == "post") {
      PostAndSettle(window, message, wParam, lParam);
    } else {
      DWORD_PTR result = 0;
      if (window) SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 10000, &result);
      PrintEvent(EventLine("send").Int("result", static_cast<int64_t>(result)));
    }
  } else if (v == "copydata") {
    HWND window = WindowArgument(step, 0);
    std::string text = step.arguments.size() > 2 ? step.arguments[2] : std::string();
    COPYDATASTRUCT data{};
    data.dwData = static_cast<ULONG_PTR>(Number(step, 1, 0));
    // The terminating zero is sent along, so "abc" makes 4 bytes and a missing text makes 1.
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = &text[0];
    DWORD_PTR result = 0;
    if (window) {
      SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                          10000, &result);
    }
  } else if (v == "infobox") {
    RunOnWindowThread([module] {
      int result = ModuleInfoBox(Host().current, HostWindow(HostWindowKind::Main));
      PrintEvent(EventLine("infobox").Int("result", result));
    });
  } else if (v == "volume") {
    int value = static_cast<int>(Number(step, 0, 0));
    RunOnWindowThread([module, value] {
      module->SetModuleVolume(value);
      PrintEvent(EventLine("volume").Int("value", value));
    });
  } else if (v == "pan") {
    int value = static_cast<int>(Number(step, 0, 0));
    RunOnWindowThread([module, value] {
      module->SetModulePan(value);
      PrintEvent(EventLine("pan").Int("value", value));
    });
  } else if (v == "close") {
    return false;
  }
  return true;
}

DWORD WINAPI ScriptMain(void*) {
  for (const ScriptStep& step : Steps) {
    if (Host().closing) return 0;
    PrintEvent(EventLine("do").Text("step", step.text));
    if (!RunStep(step)) break;
  }
  HWND main = static_cast<HWND>(HostWindow(HostWindowKind::Main));
  // Posted rather than sent, so this thread can finish without waiting for the window thread to
  // handle the close.
  if (main && !Host().closing) PostMessageA(main, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

bool StartScript(const std::vector<ScriptStep>& steps) {
  // Filled before the thread is created, because ScriptMain walks the list without a lock.
  Steps = steps;
  ScriptThread = CreateThread(nullptr, 0, ScriptMain, nullptr, 0, nullptr);
  return ScriptThread != nullptr;
}

void JoinScript() {
  if (ScriptThread == nullptr) return;
  // Messages the script sent to the window thread are still answered meanwhile.
  DWORD start = GetTickCount();
  // The 15 s leave room for one SendMessageTimeoutA of the script to run out its 10 s. After that
  // the handle is closed even if the thread still runs.
  while (GetTickCount() - start < 15000) {
    DWORD woken = MsgWaitForMultipleObjects(1, &ScriptThread, FALSE, 100, QS_SENDMESSAGE);
    if (woken == WAIT_OBJECT_0) break;
    MSG message;
    // Peeking is what delivers the pending sent messages to this thread's windows; PM_NOREMOVE
    // leaves posted ones in the queue. Without it, a script blocked in a send to this thread would
    // hold up the join.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  }
  CloseHandle(ScriptThread);
  ScriptThread = nullptr;
}

}  // namespace orvela::standin
