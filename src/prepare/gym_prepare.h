#pragma once

namespace orvela {

// A GYMX file becomes a plain GYM stream in GymScratchSlot; anything else passes.
const char* PrepareGym(const char* path);

}  // namespace orvela
