// A driver player made the way the module makes one for a song, minus the song's
// preparation: heap record, command line, session, initial values, operations.
#pragma once
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "driver/driver_player.h"

namespace orvela::test {

inline DriverPlayer* NewPlayer(const std::string& commandLine) {
  auto* player = static_cast<DriverPlayer*>(std::calloc(1, sizeof(DriverPlayer)));
  if (!player) return nullptr;
  std::strncpy(player->driverSession.commandLine, commandLine.c_str(),
               sizeof player->driverSession.commandLine - 1);
  InitDriverPlayer(player);
  return player;
}

// Frees a player the test did not Destroy, without contacting any driver.
struct FreePlayer {
  void operator()(DriverPlayer* player) const { std::free(player); }
};
using PlayerHandle = std::unique_ptr<DriverPlayer, FreePlayer>;

}  // namespace orvela::test
