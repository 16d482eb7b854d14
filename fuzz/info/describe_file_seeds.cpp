// Writes a starting corpus for fuzz_describe_file: one well-formed file of each format,
// so the fuzzer begins from inputs that reach deep into every reader.
#include <cstdio>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/info_fixtures.h"

int main(int argc, char** argv) {
  using namespace orvela::test;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s directory\n", argv[0]);
    return 2;
  }
  InfoBytes stream = GymStream(90);
  const std::vector<std::pair<std::string, InfoBytes>> seeds = {
      {"mdx", MdxTitleFile("Seed title\r\n")},
      {"mdc", MdcTitleFile(std::string("Seed MDC\r\n"))},
      {"mdc_untitled", MdcTitleFile(std::nullopt)},
      {"nsf", NsfHeader("Seed", 12, 3)},
      {"spc", SpcFile("Song", "Game", "125")},
      {"gym", stream},
      {"gymx_stored", GymxFile("Song", "Game", stream, GymxSongData::Stored)},
      {"gymx_packed", GymxFile("Song", "Game", stream, GymxSongData::Packed)},
  };
  for (const auto& [name, bytes] : seeds) {
    WriteFileBytes(std::string(argv[1]) + "/" + name, bytes);
  }
  return 0;
}
