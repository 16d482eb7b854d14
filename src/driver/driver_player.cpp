// The driver player's operations: each one is built from whole request exchanges on
// the player's own session, so nothing stays mapped or locked between calls.
#include "driver/driver_player.h"

#include <cstdlib>

#include "driver/exchange.h"
#include "driver/protocol.h"

namespace orvela {

volatile int32_t PriorityIndex = 0;

namespace {

// The driver needs a moment to end before a new one may start with the song.
constexpr unsigned kRestartPauseMs = 500;

// What a player still sends once its driver counts as not answering (Halt) waits only
// briefly; a driver that answers again is waited for as always.
DriverRequest BriefIfSilent(DriverPlayer* p, DriverRequest request) {
  if (p->driverSession.driverSilent && request.replyPauses > kSilentDriverPauseLimit) {
    request.replyPauses = kSilentDriverPauseLimit;
  }
  return request;
}

void Start(DriverPlayer* player) {
  DriverPlayer* p = player->self;
  if (p->started) return;

  DriverReply reply;
  int32_t restart = driver::kNoRestart;
  ExchangeRequest(&p->driverSession, false, CommandLineRequest(p->driverSession.commandLine),
                  &reply);
  if (reply.came && reply.echo == driver::kCommandLineCommand &&
      reply.byteCount >= driver::kCommandLineReplyMinBytes && reply.payloadCount >= 1) {
    if (reply.payload[0] == driver::kSongTaken) {
      p->started = 1;
    } else {
      restart = reply.payload[0];
    }
  }

  if (restart != driver::kNoRestart) {
    DriverRequest exit = ExitRequest("");
    exit.holdMs = kRestartPauseMs;
    ExchangeRequest(&p->driverSession, false, exit, nullptr);
  }

  if (!p->started && OpenDriverSession(&p->driverSession, true)) {
    // A driver started here has the song from its command line; one that was running
    // already keeps what it was given.
    p->started = 1;
    CloseDriverSession(&p->driverSession);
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

void ShutdownDriver(DriverSession* s) {
  DriverSession temporary{};
  if (!s) s = InitDriverSession(&temporary);
  // At unload the host waits for this: a driver that answers takes it at once, and one
  // that has stopped answering must not hold the host's exit.
  DriverRequest exit = ExitRequest(driver::kShutdownText);
  exit.replyPauses = kShutdownPauseLimit;
  ExchangeRequest(s, false, exit, nullptr);
}

}  // namespace orvela
