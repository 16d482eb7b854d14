// One thread per played file: starts the driver, polls it, carries out the host's
// requests, and tells the host when the song has ended by itself.
#include "host/input_module.h"
#include "playback/playback_state.h"

namespace orvela {

namespace {

int PriorityFor(int index) {
  // Only 0 and 3 ever come; anything else gets normal priority.
  if (index < 0 || index > 6) index = 3;
  return ThreadPriorities[index];
}

// Carries out the first request present; the others taken with it are dropped.
void CarryOut(DriverPlayer* player, LONG taken) {
  if (taken & PauseRequest) {
    PausedFlag = 1;
    player->ops.SetPaused(player, 1);
  } else if (taken & ResumeRequest) {
    PausedFlag = 0;
    player->ops.SetPaused(player, 0);
  } else if (taken & SeekRequest) {
    player->ops.Seek(player, SeekTargetMs);
    InterlockedExchange(&SeekTargetMs, 0);
  }
}

}  // namespace

void PlaybackThread(DriverPlayer* player) {
  PausedFlag = 0;
  InterlockedExchange(&PendingRequests, 0);
  ResetEvent(RequestEvent);
  ResetEvent(ThreadDoneEvent);
  SetThreadPriority(GetCurrentThread(), PriorityFor(player->ops.GetPriority(player)));

  player->ops.Start(player);
  LONG taken = 0;
  int lastBitrate = -1;
  if (player->ops.IsPlaying(player)) {
    for (;;) {
      OutputTimeMs = player->ops.GetPosition(player);
      int bitrate = player->ops.GetBitrate(player);
      if (bitrate != lastBitrate) {
        HostSetInfo setInfo = ModuleRecord().SetInfo;
        if (setInfo) setInfo(bitrate, 0, 2, 1);
        lastBitrate = bitrate;
      }
      DWORD wait = WaitForSingleObject(RequestEvent, kPassWaitMs);
      if (wait == WAIT_OBJECT_0) {
        // A wake-up without bits is a request an earlier wake-up already took: not a
        // stop, and never a pause, resume or seek.
        taken = InterlockedExchange(&PendingRequests, 0);
      } else if (wait != WAIT_TIMEOUT) {
        taken = StopRequest;  // a failed wait cannot tell requests any more
      }
      if (taken & StopRequest) break;
      CarryOut(player, taken);
      taken = 0;
      if (!player->ops.IsPlaying(player)) break;
    }
  }

  player->ops.Halt(player);
  player->ops.Destroy(player);
  if (taken == 0) {
    PostMessageA(static_cast<HWND>(ModuleRecord().mainWindow), kEndOfPlaybackMessage, 0, 0);
  }
  PlayIdle.Release();
  SetEvent(ThreadDoneEvent);
}

}  // namespace orvela
