// Writes the starting corpus of fuzz_convert_mdc: generated songs as they are (first
// byte even) and a few inputs for the shaper (first byte odd).
//   mdc_seed_writer <seed dir>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/mdc_builder.h"
#include "support/prepare_fixtures.h"

namespace t = orvela::test;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed dir>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::filesystem::create_directories(dir);
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    t::MdcSongShape shape;
    shape.commandsPerChannel = 8 * seed;
    shape.channels.resize(2 + seed * 2);
    shape.pdxName = seed % 2 ? "bank" : "";
    t::Bytes song = t::GenerateMdcSong(seed, shape);
    song.insert(song.begin(), 0x00);
    t::WriteFileBytes(dir + "/song" + std::to_string(seed), song);
  }
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    t::Bytes choices(200 * seed);
    uint32_t state = seed;
    for (uint8_t& b : choices) {
      state = state * 1103515245 + 12345;
      b = static_cast<uint8_t>(state >> 23);
    }
    choices.insert(choices.begin(), 0x01);
    t::WriteFileBytes(dir + "/shaped" + std::to_string(seed), choices);
  }
  return 0;
}
