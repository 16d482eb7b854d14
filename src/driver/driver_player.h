// The object through which the playback thread controls the driver for one song.
#pragma once
#include <cstdint>

#include "driver/driver_session.h"

namespace orvela {

struct DriverPlayer;

// Slot order is fixed: each operation receives the player (the address of ops).
struct PlayerOps {
  void (*Start)(DriverPlayer* player);
  void (*SetPaused)(DriverPlayer* player, int paused);
  void (*SetVolume)(DriverPlayer* player, int volume);
  void (*SetPan)(DriverPlayer* player, int pan);
  void (*Halt)(DriverPlayer* player);
  void (*Destroy)(DriverPlayer* player);  // Halt, then free the record
  void (*Seek)(DriverPlayer* player, int ms);
  int (*GetPosition)(DriverPlayer* player);
  int (*GetPriority)(DriverPlayer* player);
  int (*GetBitrate)(DriverPlayer* player);
  int (*IsPlaying)(DriverPlayer* player);
};

// The record's layout is the one the driver player has by design: ops first, so that
// the player's address is the table's, then self, through which every operation
// reaches the other fields (it always points at the record itself), then the session.
struct DriverPlayer {
  PlayerOps ops;
  DriverPlayer* self;
  DriverSession driverSession;
  int32_t started;
  int32_t volume;
  int32_t pan;
};

// Thread-priority index answered by GetPriority: 0 at load, 3 after Init.
extern volatile int32_t PriorityIndex;

// The eleven operations in their slot order.
void FillPlayerOps(PlayerOps* ops);

// A new player's session, initial values and operations; the command line, written
// before, is kept.
void InitDriverPlayer(DriverPlayer* player);

// LevelCommand with the levels made from volume and pan (volume 128 gives 100).
void SendLevels(DriverPlayer* player);

// Asks a running driver to end, through s or a temporary session when s is null;
// true when the driver answered the request.
bool ShutdownDriver(DriverSession* s);

// Every Start so far counts here; a stopped playback reads it to tell whether a newer
// one has begun.
extern volatile long StartsSoFar;

// For a playback that ended while the driver was still busy with one of its requests
// (a song being handed over): waits, without holding the area between looks, until
// that reply has come or is given up and then halts the driver, unless another
// session took the reply meanwhile or a newer playback has begun (startsAtStop is
// StartsSoFar at the stop: its song is what plays), or player's stop word is set.
// true when the halt was sent.
bool HaltAfterOwedReply(DriverPlayer* player, long startsAtStop);

// For a playback stopped while the driver it started was still opening its area (that
// driver has the song from its command line): waits, bounded, while that driver runs,
// until its area opens and halts it, unless a newer playback has begun meanwhile
// (startsAtStop is StartsSoFar at the stop) or player's stop word is set.
bool HaltWhenAreaOpens(DriverPlayer* player, long startsAtStop);

}  // namespace orvela
