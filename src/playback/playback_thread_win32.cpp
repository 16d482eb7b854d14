// One thread per played file: starts the driver, polls it, carries out the host's
// requests, and tells the host when the song has ended by itself.
#include "hostapi/host_link.h"
#include "playback/playback_state.h"

namespace orvela {

namespace {

int PriorityFor(int index) {
  // Only 0 and 3 ever come; anything else gets normal priority.
  if (index < 0 || index > 6) index = 3;
  return kThreadPriorities[index];
}

// Carries out the first request present; the others taken with it are dropped.
void CarryOut(DriverPlayer* player, LONG taken) {
  if (taken & kPauseRequest) {
    PausedFlag = 1;
    player->ops.SetPaused(player, 1);
  } else if (taken & kResumeRequest) {
    PausedFlag = 0;
    player->ops.SetPaused(player, 0);
  } else if (taken & kSeekRequest) {
    // The target is not set back to 0 afterwards: a SetOutputTime that comes while this
    // seek is being exchanged stores its own target and posts again, and clearing it now
    // would send that next seek to the start of the song. A target used twice only
    // repeats a seek to where the host asked last.
    player->ops.Seek(player, SeekTargetMs);
  }
}

}  // namespace

void PlaybackThread(DriverPlayer* player) {
  // Play has cleared the flags and requests and reset both events before this thread
  // began (see BeginPlayback).
  SetThreadPriority(GetCurrentThread(), PriorityFor(player->ops.GetPriority(player)));

  player->ops.Start(player);
  LONG taken = 0;
  int lastBitrate = -1;
  // A Stop that came while the song was handed over (which may take that exchange's
  // whole bound) ends the playback here: asking the driver first would add a reply
  // bound of its own to what the host waits for.
  bool stoppedDuringStart = (PendingRequests & kStopRequest) != 0;
  if (!stoppedDuringStart && player->ops.IsPlaying(player)) {
    for (;;) {
      OutputTimeMs = player->ops.GetPosition(player);
      int bitrate = player->ops.GetBitrate(player);
      if (bitrate != lastBitrate) {
        HostSetInfo setInfo = HostSetInfoCallback();
        if (setInfo) setInfo(bitrate, 0, 2, 1);
        lastBitrate = bitrate;
      }
      DWORD wait = WaitForSingleObject(RequestEvent, kPassWaitMs);
      if (wait == WAIT_OBJECT_0) {
        // A wake-up without bits is a request an earlier wake-up already took: not a
        // stop, and never a pause, resume or seek.
        taken = InterlockedExchange(&PendingRequests, 0);
      } else if (wait != WAIT_TIMEOUT) {
        taken = kStopRequest;  // a failed wait cannot tell requests any more
      }
      if (taken & kStopRequest) break;
      CarryOut(player, taken);
      taken = 0;
      if (!player->ops.IsPlaying(player)) break;
    }
  }

  player->ops.Halt(player);
  player->ops.Destroy(player);
  // A song that ends while the host is stopping it has not ended by itself for the
  // host: a notice now would make it move on to its next entry after the user pressed
  // stop. Stop keeps its bit posted until this thread is gone, so a pending bit is seen.
  bool stopAsked = (PendingRequests & kStopRequest) != 0;
  if (taken == 0 && !stopAsked) {
    PostMessageA(static_cast<HWND>(HostMainWindow()), kEndOfPlaybackMessage, 0, 0);
  }
  PlayIdle.Release();
  SetEvent(ThreadDoneEvent);
}

}  // namespace orvela
