// The driver player's operations: each one is built from whole request exchanges on
// the player's own session, so nothing stays mapped or locked between calls.
#include "driver/driver_player.h"

#include <windows.h>

#include <cstdlib>

#include "driver/exchange.h"
#include "driver/launched_driver.h"
#include "driver/protocol.h"

namespace orvela {

volatile int32_t PriorityIndex = 0;
volatile long StartsSoFar = 0;

namespace {

// What a player still sends once its driver counts as not answering (Halt) waits only
// briefly; a driver that answers again is waited for as always.
DriverRequest BriefIfSilent(DriverPlayer* p, DriverRequest request) {
  if (p->driverSession.driverSilent && request.replyPauses > kSilentDriverPauseLimit) {
    request.replyPauses = kSilentDriverPauseLimit;
  }
  return request;
}

struct HandOver {
  bool answered;    // a usable answer came
  int32_t result;   // the driver's start result
};

HandOver HandSongOver(DriverPlayer* p) {
  DriverReply reply;
  ExchangeRequest(&p->driverSession, false, CommandLineRequest(p->driverSession.commandLine),
                  &reply);
  if (reply.came && reply.echo == driver::kCommandLineCommand &&
      reply.byteCount >= driver::kCommandLineReplyMinBytes && reply.payloadCount >= 1) {
    return HandOver{true, reply.payload[0]};
  }
  return HandOver{false, driver::kNoRestart};
}

// Before a restart the old driver must be gone: its mutex keeps a new one from
// starting, and its area would be taken for the new driver's. One this process started
// is gone only once its process has ended: it may give up its mutex well before (still
// closing its sound device), and no driver is started while one of ours still runs.
bool WaitForDriverExit(DriverSession* s) {
  for (int waited = 0; DriverRunning() || LaunchedDriverRunning(); waited += kPauseMs) {
    if (waited >= kDriverExitBoundMs || !PauseUnlessStopped(s)) return false;
  }
  return true;
}

// The driver started or found by the last step. One started here has the song from its
// command line; one that was there already (its mutex existed: another host's, or one
// this module started that was still opening its area) is handed the song, so that it
// plays the song the host shows.
void StartOrHandOver(DriverPlayer* p) {
  DriverSession* s = &p->driverSession;
  if (!OpenDriverSession(s, true)) return;
  CloseDriverSession(s);
  if (s->launch == DriverLaunch::kStartedHere) {
    p->started = 1;
    return;
  }
  if (StopPosted(s)) return;
  HandOver again = HandSongOver(p);
  if (again.answered && (again.result == driver::kSongTaken || again.result == driver::kNoRestart)) {
    p->started = 1;
  }
}

void Start(DriverPlayer* player) {
  DriverPlayer* p = player->self;
  if (p->started) return;
  DriverSession* s = &p->driverSession;
  s->launch = DriverLaunch::kNone;
  InterlockedIncrement(&StartsSoFar);

  HandOver first = HandSongOver(p);
  if (StopPosted(s)) return;
  if (first.answered && first.result == driver::kSongTaken) {
    p->started = 1;
    return;
  }
  if (first.answered && first.result != driver::kNoRestart) {
    // Only a driver that was asked to exit and has let go of its mutex is replaced;
    // otherwise the song counts as not started.
    if (!ExchangeRequest(s, false, ExitRequest(""), nullptr)) return;
    if (!WaitForDriverExit(s)) return;
    StartOrHandOver(p);
    return;
  }
  if (s->lastExchange == DriverSession::Exchange::kNoArea) {
    StartOrHandOver(p);
    return;
  }
  // The driver was reached: it answered with no restart, or did not answer usably.
  // It keeps what it was given, as the driver's other clients expect.
  if (OpenDriverSession(s, true)) {
    if (s->launch == DriverLaunch::kStartedHere || s->launch == DriverLaunch::kNone) p->started = 1;
    CloseDriverSession(s);
  }
}

void SetPaused(DriverPlayer* player, int paused) {
  DriverPlayer* p = player->self;
  int32_t state = paused == 0 ? driver::kStatePlay : driver::kStatePause;
  ExchangeRequest(&p->driverSession, false, StateRequest(state), nullptr);
}

void SetVolume(DriverPlayer* player, int volume) {
  DriverPlayer* p = player->self;
  p->volume = volume;
  SendLevels(p);
}

void SetPan(DriverPlayer* player, int pan) {
  DriverPlayer* p = player->self;
  p->pan = pan;
  SendLevels(p);
}

void Halt(DriverPlayer* player) {
  DriverPlayer* p = player->self;
  ExchangeRequest(&p->driverSession, false, BriefIfSilent(p, StateRequest(driver::kStateStop)),
                  nullptr);
  p->started = 0;
}

void Destroy(DriverPlayer* player) {
  DriverPlayer* p = player->self;
  Halt(p);
  std::free(p);
}

void Seek(DriverPlayer* player, int ms) {
  DriverPlayer* p = player->self;
  // Wraps rather than overflows for a target no song reaches.
  int32_t target = static_cast<int32_t>(static_cast<uint32_t>(ms) + 1u);
  ExchangeRequest(&p->driverSession, false, SeekRequest(target), nullptr);
}

int GetPosition(DriverPlayer* player) {
  DriverPlayer* p = player->self;
  DriverReply reply;
  ExchangeRequest(&p->driverSession, false, PositionQuery(), &reply);
  if (reply.came && reply.echo == driver::kPositionCommand &&
      reply.byteCount >= driver::kStatusReplyMinBytes && reply.payloadCount == 2 &&
      reply.payload[0] == 0) {
    return reply.payload[1];
  }
  return 0;
}

int GetPriority(DriverPlayer*) { return PriorityIndex; }

int GetBitrate(DriverPlayer*) { return 0; }

int IsPlaying(DriverPlayer* player) {
  DriverPlayer* p = player->self;
  if (!p->started) return 0;
  DriverReply reply;
  ExchangeRequest(&p->driverSession, false, StateQuery(), &reply);
  if (!reply.came || reply.echo != driver::kStateCommand ||
      reply.byteCount < driver::kStatusReplyMinBytes || reply.payloadCount != 2 ||
      reply.payload[0] != 0) {
    return 0;
  }
  int32_t state = reply.payload[1];
  return state == driver::kStatePause || state == driver::kStatePlay ? 1 : 0;
}

// The halt of a stopped playback: sent only while no newer playback has begun since
// (StartsSoFar still startsAtStop), whose song is then what the driver plays.
DriverRequest HaltUnlessNewer(long startsAtStop) {
  DriverRequest halt = StateRequest(driver::kStateStop);
  halt.onlyWhile = &StartsSoFar;
  halt.onlyWhileValue = startsAtStop;
  return halt;
}

}  // namespace

void SendLevels(DriverPlayer* player) {
  DriverPlayer* p = player->self;
  // Arithmetic shifts, and 127 for the pan scale, as the driver's other clients do.
  // Wide arithmetic, so that values outside 0 to 255 and -127 to 127 cannot overflow.
  int64_t volume = p->volume;
  int64_t pan = p->pan;
  int64_t base = (volume * 100) >> 7;
  int64_t left = base;
  int64_t right = base;
  if (pan > 0) left = ((127 - pan) * base) >> 7;
  if (pan < 0) right = ((pan + 127) * base) >> 7;
  ExchangeRequest(&p->driverSession, false,
                  LevelRequest(static_cast<int32_t>(left), static_cast<int32_t>(right)), nullptr);
}

void FillPlayerOps(PlayerOps* ops) {
  ops->Start = &Start;
  ops->SetPaused = &SetPaused;
  ops->SetVolume = &SetVolume;
  ops->SetPan = &SetPan;
  ops->Halt = &Halt;
  ops->Destroy = &Destroy;
  ops->Seek = &Seek;
  ops->GetPosition = &GetPosition;
  ops->GetPriority = &GetPriority;
  ops->GetBitrate = &GetBitrate;
  ops->IsPlaying = &IsPlaying;
}

void InitDriverPlayer(DriverPlayer* player) {
  InitDriverSession(&player->driverSession);
  player->started = 0;
  player->volume = 128;
  player->pan = 0;
  player->self = player;
  FillPlayerOps(&player->ops);
}

bool ShutdownDriver(DriverSession* s) {
  DriverSession temporary{};
  if (!s) s = InitDriverSession(&temporary);
  // At unload the host waits for this: a driver that answers takes it at once, and one
  // that has stopped answering must not hold the host's exit.
  DriverRequest exit = ExitRequest(driver::kShutdownText);
  exit.replyPauses = kShutdownPauseLimit;
  // An answer still owed (a stopped hand-over) may come within the time Stop was given.
  exit.owedPauses = kShutdownOwedPauseLimit;
  DriverReply reply;
  ExchangeRequest(s, false, exit, &reply);
  return reply.came;
}

bool HaltWhenAreaOpens(DriverPlayer* player, long startsAtStop) {
  DriverPlayer* p = player->self;
  DriverSession* s = &p->driverSession;
  for (int waited = 0; waited < kLaunchedAreaBoundMs; waited += kPauseMs) {
    if (StartsSoFar != startsAtStop || !LaunchedDriverRunning()) return false;
    ExchangeRequest(s, false, HaltUnlessNewer(startsAtStop), nullptr);
    if (s->lastExchange != DriverSession::Exchange::kNoArea) {
      // Not answered in time (the driver, just ready, may be slow): made sure of.
      if (s->lastExchange == DriverSession::Exchange::kSent && OwedReplyIsFor(s)) {
        return HaltAfterOwedReply(p, startsAtStop);
      }
      return s->lastExchange == DriverSession::Exchange::kSent;
    }
    if (!PauseUnlessStopped(s)) return false;
  }
  return false;
}

bool HaltAfterOwedReply(DriverPlayer* player, long startsAtStop) {
  DriverPlayer* p = player->self;
  DriverSession* s = &p->driverSession;
  // Each look holds the area's lock for a moment only, so that the next playback's
  // requests get through meanwhile; one of them may take the reply itself, and then
  // its own song is what the driver plays.
  constexpr int kLookPauses = 10;
  constexpr unsigned kBetweenLooksMs = 30;
  // A driver may answer later than a hand-over is waited for (a huge bank on a slow
  // disk, a driver that hung a while): the halt written once the bound is spent then
  // goes unread, and the song would start once the driver answers. So its answer is
  // watched for this much longer, and the halt sent again when it comes; past that the
  // driver counts as hung for good.
  constexpr int kLateAnswerWatchMs = 120000;
  int watchMs = 0;
  while (OwedReplyIsFor(s)) {
    if (StopPosted(s)) return false;
    DriverRequest halt = HaltUnlessNewer(startsAtStop);
    // Only the looks at the reply still owed are brief. The halt itself is awaited as
    // long as any request: a driver that is slow to answer every request does not
    // carry out one that was taken back, and the song would play on.
    halt.owedPauses = kLookPauses;
    halt.replyValues = 1;  // the echo tells whose answer it is
    halt.onlyIfOwedTo = s;
    halt.owedWatchMs = watchMs;
    DriverReply reply;
    ExchangeRequest(s, false, halt, &reply);
    switch (s->lastExchange) {
      case DriverSession::Exchange::kSent:
        p->started = 0;
        if (reply.came && reply.echo != driver::kStateCommand) {
          // The late answer to an earlier request came in the halt's place: the driver
          // was busy with that one until now (it may just have taken the song) and
          // never read the halt.
          ExchangeRequest(s, false, HaltUnlessNewer(startsAtStop), nullptr);
          return s->lastExchange == DriverSession::Exchange::kSent;
        }
        // An unanswered halt is owed to this session in turn: the driver is still busy.
        if (watchMs > 0 || !OwedReplyIsFor(s)) return true;
        watchMs = kLateAnswerWatchMs;
        break;
      case DriverSession::Exchange::kBusy:
        break;
      default:
        return false;  // the driver is gone, its area cannot be had, or a newer playback began
    }
    if (!PauseForUnlessStopped(s, kBetweenLooksMs)) return false;
  }
  return false;
}

}  // namespace orvela
