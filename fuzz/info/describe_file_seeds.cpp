// Writes a starting corpus for fuzz_describe_file: one well-formed file of each format,
// so the fuzzer begins from inputs that reach deep into every reader.
#include <cstdio>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/info_fixtures.h"
#include "support/mdx_song_builder.h"
#include "support/mdx_song_generator.h"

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
      // MDX songs that reach every part of the length walker. The second byte of an
      // input picks the loop count and fade: 'e' is 1 loop, 'o' 99, both with the fade.
      // Loops of under a second, so that fuzz_song_length, which gives up songs after
      // a few seconds, times one or two of them and gives up on 99.
      {"mdx_song", GenerateMdxSong(3, {4, 40, true, true})},
      {"mdx_song_16", GenerateMdxSong(4, {12, 30, true, true})},
      {"mdx_song_packed", PackMdxBody(GenerateMdxSong(5, {3, 30, true, false}))},
      {"mdx_sync_fade",
       MdxSongFile({MdxTrackBuilder().Fade(2).Rest(20).SyncSend(1).LoopPoint().Rest(30).LoopBack(),
                    MdxTrackBuilder().SyncWait().ForTrack(2, {0x10}).Hold(5).Rest(4).End(),
                    MdxTrackBuilder().RepeatStart(3).Rest(3).RepeatEscape().OpmWrite(0x12, 0xF0)
                        .RepeatEnd().JoinLateTracks().End()},
                   16, "So\r\n")},
  };
  for (const auto& [name, bytes] : seeds) {
    WriteFileBytes(std::string(argv[1]) + "/" + name, bytes);
  }
  return 0;
}
