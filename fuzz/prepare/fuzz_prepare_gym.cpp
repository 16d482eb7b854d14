// GYM preparation on arbitrary files named song.gym.
#include <cstdint>
#include <string>

#include "prepare/gym_prepare.h"
#include "prepare/scratch.h"
#include "shared/fuzz_workspace.h"

namespace fz = orvela::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fz::Workspace() + "m/song.gym";
  fz::WriteFile(path, data, size);
  const char* result = orvela::PrepareGym(path.c_str());
  if (result == path.c_str()) {
    fz::Check(orvela::GymScratchSlot[0] == '\0');
  } else {
    fz::Check(result == orvela::GymScratchSlot && fz::Exists(orvela::GymScratchSlot));
  }
  orvela::DeleteAllScratch();
  return 0;
}
