#pragma once

#include "prepare/scratch.h"

namespace orvela {

// A GYMX file named *.gym becomes a plain GYM stream in GymScratchSlot; anything else
// passes.
const char* PrepareGym(const char* path);

}  // namespace orvela
