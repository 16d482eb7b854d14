/*
 * Runs one thread that wakes every IntervalMs, reads the module's position and passes it to both
 * outputs. It ends when the host's closing flag is set, which has to happen before JoinSampler is
 * called.
 */
#include <windows.h>

#include <chrono>

#include "host_output.h"
#include "host_state.h"
#include "progress.h"
#include "sampler.h"

namespace orvela::standin {
namespace {

HANDLE SamplerThread = nullptr;
int IntervalMs = 0;
constexpr int kBarWidth = 40;

DWORD WINAPI SamplerMain(void*) {
  StandinHost& host = Host();
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(host.eventLock);
      // The wait is both the timer and the stop signal: a notification for another event finds
      // closing false and the wait goes on. The lock is released before the module is called.
      if (host.eventChanged.wait_for(hold, std::chrono::milliseconds(IntervalMs),
                                     [&] { return host.closing.load(); })) {
        return 0;
      }
    }
    if (Status() == PlayStatus::Stopped || host.module == nullptr) continue;
    int position = host.module->GetOutputTime();
    int length = host.module->GetLength();
    int paused = host.module->IsPaused();
    PrintEvent(EventLine("position").Int("ms", position).Int("length", length).Int("paused", paused));
    PrintHumanBar(FormatProgressBar(position, length, kBarWidth, paused != 0));
  }
}

}  // namespace

bool StartSampler(int intervalMs) {
  if (intervalMs <= 0) return true;
  IntervalMs = intervalMs;
  SamplerThread = CreateThread(nullptr, 0, SamplerMain, nullptr, 0, nullptr);
  return SamplerThread != nullptr;
}

void JoinSampler() {
  if (SamplerThread == nullptr) return;
  // This only wakes the thread; without closing set it would wait again and the join would use up
  // its five seconds.
  Host().eventChanged.notify_all();
  WaitForSingleObject(SamplerThread, 5000);
  CloseHandle(SamplerThread);
  SamplerThread = nullptr;
}

}  // namespace orvela::standin
