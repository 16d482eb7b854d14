// One thread per played file: starts the driver, polls it, carries out the host's
// requests, and tells the host when the song has ended by itself.
#include <cstdlib>

#include "driver/exchange.h"
#include "driver/launched_driver.h"
#include "hostapi/host_link.h"
#include "playback/driver_problem.h"
#include "playback/playback_state.h"

namespace orvela {

namespace {

// After a stop, each halt waits no longer than this for the driver's answer, so that
// Stop returns well within two seconds even when the driver falls silent right then.
constexpr int kStoppingPauseLimit = 40;

int PriorityFor(int index) {
  // Only 0 and 3 ever come; anything else gets normal priority.
  if (index < 0 || index > 6) index = 3;
  return kThreadPriorities[index];
}

// The driver ends in the state the host asked for last: of a pause and a resume taken
// together the later one counts (PauseWanted), and a seek taken with them is carried
// out as well, after it.
void CarryOut(DriverPlayer* player, LONG taken) {
  if (taken & (kPauseRequest | kResumeRequest)) {
    LONG paused = PauseWanted != 0 ? 1 : 0;
    PausedFlag = paused;
    player->ops.SetPaused(player, paused);
  }
  if (taken & kSeekRequest) {
    // The target is not set back to 0 afterwards: a SetOutputTime that comes while this
    // seek is being exchanged stores its own target and posts again, and clearing it now
    // would send that next seek to the start of the song. A target used twice only
    // repeats a seek to where the host asked last.
    player->ops.Seek(player, SeekTargetMs);
  }
}

bool StopAsked() { return StopWord != 0 || (PendingRequests & kStopRequest) != 0; }

// The driver could not be started for this playback: the user must fix the setting.
bool StartFailed(const DriverPlayer* player, DriverProblem* problem) {
  switch (player->driverSession.launch) {
    case DriverLaunch::kRefused: *problem = DriverProblem::kRefused; return true;
    case DriverLaunch::kNoArea: *problem = DriverProblem::kNoArea; return true;
    default: return false;
  }
}

void Finish() {
  PlayIdle.Release();
  SetEvent(ThreadDoneEvent);
}

}  // namespace

void PlaybackThread(DriverPlayer* player) {
  // Play has cleared the flags and requests and reset both events before this thread
  // began (see BeginPlayback).
  SetThreadPriority(GetCurrentThread(), PriorityFor(player->ops.GetPriority(player)));
  player->driverSession.stopWord = &StopWord;

  player->ops.Start(player);
  LONG taken = 0;
  int lastBitrate = -1;
  if (!StopAsked() && player->ops.IsPlaying(player)) {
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
      if ((taken & kStopRequest) || StopWord != 0) break;
      CarryOut(player, taken);
      taken = 0;
      if (!player->ops.IsPlaying(player)) break;
    }
  }

  // A song that ends while the host is stopping it has not ended by itself for the
  // host: a notice now would make it move on to its next entry after the user pressed
  // stop. Stop keeps its word set until this thread has let go, so it is seen.
  bool stopAsked = StopAsked() || (taken & kStopRequest) != 0;
  // A song that ended by itself is halted with Stop still heeded: a Stop that comes
  // meanwhile does not wait for a slow driver's answers (a halt cut short counts its
  // answer as owed, as every reply a stop cuts short). A driver already counted silent
  // is waited for only briefly anyway, and its halts are still written.
  player->driverSession.stopWord =
      stopAsked || player->driverSession.driverSilent ? nullptr : &StopWord;
  // Stop returns now; this thread stays, detached from it, to halt the driver with halt.
  // Only Quit ends its waits from then on, and a newer playback those of its halts.
  // Nobody waits for it, so its halts are awaited as long as any request: a driver that
  // is slow with every answer does not carry out one that was taken back.
  // Each halt is told how many playbacks had begun at the stop, read before Play can
  // begin a newer one, so that it leaves the driver to that one.
  auto stayDetached = [player](bool (*halt)(DriverPlayer*, long)) {
    const long starts = StartsSoFar;
    player->driverSession.stopWord = &QuitWord;
    player->driverSession.replyPauseCap = 0;
    Finish();
    halt(player, starts);
    std::free(player);
  };
  if (stopAsked && DriverOwesReply() && AdoptOwedReply(&player->driverSession)) {
    // The driver is busy with a request of this playback (a song being handed over)
    // and will answer it later: then it would play on after Stop. Halted once the
    // answer has come; the next playback may take that answer first.
    stayDetached(&HaltAfterOwedReply);
    return;
  }
  const DriverSession& session = player->driverSession;
  if (stopAsked && !player->started && LaunchedDriverRunning() &&
      (session.launch == DriverLaunch::kStartedHere ||
       session.lastExchange == DriverSession::Exchange::kNoArea)) {
    // Stopped while the driver started for this song, or for an earlier one, was still
    // opening its area: it has a song from its command line and would play it once
    // ready. Halted then.
    stayDetached(&HaltWhenAreaOpens);
    return;
  }
  if (stopAsked) player->driverSession.replyPauseCap = kStoppingPauseLimit;
  DriverProblem problem = DriverProblem::kRefused;
  bool startFailed = !stopAsked && StartFailed(player, &problem);
  char program[kPathSize] = "";
  if (startFailed) {
    FindDriverProgram(player->driverSession.commandLine, player->driverSession.programPart,
                      program, sizeof program);
  }
  uint32_t reason = player->driverSession.launchError;
  player->ops.Halt(player);
  if (stopAsked && OwedReplyIsFor(&player->driverSession)) {
    // The halt went unanswered within the brief wait a Stop allows it: the driver is
    // slow or silent, and one that is slow with every answer would play on after Stop.
    // The halt is made sure of afterwards.
    stayDetached(&HaltAfterOwedReply);
    return;
  }
  player->ops.Destroy(player);
  // A driver that cannot be started is no song that ended: the host is not told to move
  // on, the user is told why instead (below).
  if (taken == 0 && !stopAsked && !startFailed && !StopAsked()) {
    PostMessageA(static_cast<HWND>(HostMainWindow()), kEndOfPlaybackMessage, 0, 0);
  }
  Finish();
  // Shown with nothing held that Stop or Play wait for: the box keeps this thread
  // until the user closes it (or Quit does).
  if (startFailed) ShowDriverProblem(problem, program, reason, ProblemIniPath);
}

}  // namespace orvela
