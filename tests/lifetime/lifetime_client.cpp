// lifetime_client: one of the two host processes of the two-hosts test. It loads its
// own copy of the module, plays its song on the driver it shares with its peer and,
// taking turns with the peer, pauses, seeks and resumes; it writes every step and what
// it saw to its result file, one event line each.
//
//   lifetime_client --dll=PATH --song=PATH --id=N --peer=N --run=NAME --rounds=R
//                   --seeks=K --out=PATH
//
// Exit code 0 when every step saw what it waited for, 1 when one did not, 2 for bad
// arguments, 3 when the module could not be loaded.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "support/win32/lifetime_host.h"
#include "support/win32/lifetime_playback.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {
namespace {

constexpr unsigned kStepBoundMs = 5000;
constexpr unsigned kTurnBoundMs = 30000;
constexpr unsigned kBarrierBoundMs = 60000;
// Seek targets of client N lie in [N * 100000, N * 100000 + 99999], so the driver's
// log tells whose seek each one was.
constexpr int kTargetsPerClient = 100000;

struct ClientOptions {
  std::string dll, song, run, out;
  int id = 0, peer = 0, rounds = 0, seeks = 0;
};

bool ParseOptions(int argc, char** argv, ClientOptions* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string::npos) return false;
    std::string key = arg.substr(2, equals - 2);
    std::string value = arg.substr(equals + 1);
    if (key == "dll") options->dll = value;
    else if (key == "song") options->song = value;
    else if (key == "run") options->run = value;
    else if (key == "out") options->out = value;
    else if (key == "id") options->id = std::atoi(value.c_str());
    else if (key == "peer") options->peer = std::atoi(value.c_str());
    else if (key == "rounds") options->rounds = std::atoi(value.c_str());
    else if (key == "seeks") options->seeks = std::atoi(value.c_str());
    else return false;
  }
  return !options->dll.empty() && !options->song.empty() && !options->run.empty() &&
         !options->out.empty() && options->id > 0 && options->peer > 0 &&
         options->id != options->peer && options->rounds > 0 && options->seeks > 0 &&
         options->seeks < 1000 && options->rounds < 10;
}

// Both clients' named objects: the turn, and one "arrived" count per client.
struct Meeting {
  HANDLE turn = nullptr;
  HANDLE mine = nullptr;
  HANDLE peer = nullptr;

  bool Open(const ClientOptions& options) {
    std::string base = "orvela_lifetime_" + options.run + "_";
    turn = CreateMutexA(nullptr, FALSE, (base + "turn").c_str());
    mine = CreateSemaphoreA(nullptr, 0, 1000, (base + "arrived_" + std::to_string(options.id)).c_str());
    peer = CreateSemaphoreA(nullptr, 0, 1000, (base + "arrived_" + std::to_string(options.peer)).c_str());
    return turn && mine && peer;
  }
  // Both clients have come this far.
  bool Barrier() {
    ReleaseSemaphore(mine, 1, nullptr);
    return WaitForSingleObject(peer, kBarrierBoundMs) == WAIT_OBJECT_0;
  }
  bool TakeTurn() {
    DWORD result = WaitForSingleObject(turn, kTurnBoundMs);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  }
  void GiveTurn() { ReleaseMutex(turn); }
};

std::string Flag(bool value) { return value ? "1" : "0"; }

int Run(int argc, char** argv) {
  ClientOptions options;
  if (!ParseOptions(argc, argv, &options)) return 2;
  Meeting meeting;
  if (!meeting.Open(options)) return 2;
  OpenLifetimeHostWindow();
  if (!LoadLifetimeModule(options.dll)) return 3;
  InputModule* module = LifetimeModule();

  std::string out;
  bool ok = true;
  auto step = [&](bool good) {
    ok = ok && good;
    return good;
  };
  for (int round = 0; round < options.rounds; ++round) {
    std::string r = std::to_string(round);
    step(meeting.Barrier());
    // Play hands the driver this client's song, which restarts the shared song: it
    // happens in a turn of its own.
    bool turn = step(meeting.TakeTurn());
    long setInfo = SetInfoCalls();
    int result = module->Play(options.song.c_str());
    bool playing = result == 0 &&
                   PumpLifetimeHostUntil([&] { return SetInfoCalls() > setInfo; }, kStepBoundMs);
    step(playing);
    if (turn) meeting.GiveTurn();
    out += "play round=" + r + " result=" + std::to_string(result) + " playing=" + Flag(playing) + "\n";
    step(meeting.Barrier());

    for (int k = 0; k < options.seeks; ++k) {
      // Within a turn the song stands still at this client's target: the peer's
      // playback thread keeps polling the driver meanwhile, but only asks.
      turn = step(meeting.TakeTurn());
      module->Pause();
      bool paused = step(PumpLifetimeHostUntil([&] { return module->IsPaused() == 1; }, kStepBoundMs));
      int target = options.id * kTargetsPerClient + round * 10000 + k * 10 + 5;
      module->SetOutputTime(target);
      bool seen = step(PumpLifetimeHostUntil([&] { return module->GetOutputTime() == target; }, kStepBoundMs));
      int position = module->GetOutputTime();
      module->UnPause();
      // IsPaused answers 0 before the resume has reached the driver; the position
      // moving on shows that it has, so no resume of this client is still on its way
      // when the peer takes its turn and pauses.
      bool resumed = step(PumpLifetimeHostUntil(
          [&] { return module->IsPaused() == 0 && module->GetOutputTime() > target; }, kStepBoundMs));
      if (turn) meeting.GiveTurn();
      out += "seek round=" + r + " target=" + std::to_string(target) + " position=" +
             std::to_string(position) + " seen=" + Flag(seen) + " paused=" + Flag(paused) +
             " resumed=" + Flag(resumed) + "\n";
      PumpLifetimeHost(2);
    }

    step(meeting.Barrier());
    // The first Stop halts the shared song, so the peer's playback ends by itself.
    StopPlayback();
    out += "stop round=" + r + "\n";
    step(meeting.Barrier());
  }
  UnloadLifetimeModule();
  out += "done ok=" + Flag(ok) + "\n";
  WriteWholeFile(options.out, out);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace orvela::test

int main(int argc, char** argv) { return orvela::test::Run(argc, argv); }
