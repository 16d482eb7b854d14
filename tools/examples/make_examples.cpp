// Writes the example playlist that `make play` plays: one file of every kind the
// module prepares, and an MDX song with a Japanese title in a folder below, made here
// from nothing but the project's own builders.
//   make_examples DIRECTORY
#include <cstdio>
#include <string>

#include "support/info_fixtures.h"
#include "support/lzx_encoder.h"
#include "support/mdc_builder.h"
#include "support/mdx_song_builder.h"
#include "support/prepare_fixtures.h"

namespace {

using orvela::test::Bytes;

std::string Join(const std::string& directory, const char* name) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += orvela::test::Separator();
  return path + name;
}

// An MDC song of three channels with a loop, naming no bank.
Bytes ExampleMdc() {
  using orvela::test::MdcStream;
  orvela::test::MdcSong song;
  song.hasTitle = true;
  const std::string title = "Orvela example: an MDC song\r\n";
  song.title.assign(title.begin(), title.end());
  MdcStream melody;
  melody.Tempo(200).RepeatStart(2);
  for (uint8_t note : {60, 62, 64, 65, 67, 65, 64, 62}) melody.Note(note, 100, 48, 40);
  melody.RepeatEscape().Note(60, 100, 96, 96).RepeatEnd().Rest(48).EndLoopingTo(3);
  MdcStream bass;
  for (int bar = 0; bar < 4; ++bar) bass.Note(36, 90, 96, 80).Note(43, 90, 96, 80);
  bass.End();
  MdcStream pad;
  pad.ModulationA(0, 2, 100).Tie().Note(48, 60, 300, 300).Note(48, 60, 84, 84).End();
  song.tracks = {{0, melody.bytes()}, {1, bass.bytes()}, {2, pad.bytes()}};
  song.hasVoices = true;
  song.voices = {{0, 1, Bytes(26, 0x10), 30}, {0, 2, Bytes(26, 0x20), 30}};
  return orvela::test::MdcFile(song);
}

// A short MDX song that loops, so that its computed length shows in the playlist: a
// phrase played four times with a rest that its last pass escapes, a bass line and a
// held chord, every track looping back after the same 1680 steps (24 s at the start
// tempo, 48 s for two loop counts). keyBase shifts the keys, so the songs differ.
Bytes ExampleMdxSong(const std::string& title, const std::string& pdxName, uint8_t keyBase) {
  using orvela::test::MdxTrackBuilder;
  MdxTrackBuilder melody;
  melody.Tempo(200).LoopPoint().RepeatStart(4);
  for (uint8_t step : {0, 2, 4, 5, 7, 5, 4, 2}) melody.Note(keyBase + step, 48);
  melody.RepeatEscape().Rest(48).RepeatEnd().LoopBack();
  MdxTrackBuilder bass;
  bass.LoopPoint();
  for (int bar = 0; bar < 8; ++bar) bass.Note(keyBase - 12, 96).Note(keyBase - 5, 96);
  bass.Rest(144).LoopBack();
  MdxTrackBuilder pad;
  pad.LoopPoint();
  for (int chord = 0; chord < 6; ++chord) pad.Note(keyBase + 4, 256);
  pad.Rest(144).LoopBack();
  return orvela::test::MdxSongFile({melody, bass, pad}, 9, title, pdxName);
}

// An MDX song with a Japanese title, as nearly every real one has: Shift-JIS bytes, CR LF
// before the 0x1A. The title "オルベラの例題：表通りのソナタ" holds two characters whose
// second byte is 0x5C, the backslash of ASCII (表 0x95 0x5C, ソ 0x83 0x5C). No bank.
Bytes ExampleShiftJisMdx() {
  const std::string title =
      "\x83\x49\x83\x8B\x83\x78\x83\x89\x82\xCC\x97\xE1\x91\xE8\x81\x46"  // オルベラの例題：
      "\x95\x5C\x92\xCA\x82\xE8\x82\xCC"                                  // 表通りの
      "\x83\x5C\x83\x69\x83\x5E"                                            // ソナタ
      "\r\n";
  return ExampleMdxSong(title, "", 0x90);
}

bool Write(const std::string& path, const Bytes& bytes) {
  orvela::test::WriteFileBytes(path, bytes);
  if (!orvela::test::FileExists(path)) {
    std::fprintf(stderr, "make_examples: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_examples DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  orvela::test::MakeDirectory(directory);
  // A folder of its own, so that the example playlist shows that folders are read
  // recursively.
  const std::string japanese = Join(directory, "x68000");
  orvela::test::MakeDirectory(japanese);

  // An MDX song whose body is LZX-packed, naming a bank that is packed as well.
  Bytes mdx = orvela::test::PackMdxBody(ExampleMdxSong(
      "Orvela example: packed MDX with a packed bank\r\n", "orvbank", 0xA0));
  Bytes bank = orvela::test::LzxEncode(orvela::test::PdxBank(8, 2048, 3));

  Bytes gymStream = orvela::test::GymStream(300);
  Bytes gymx = orvela::test::GymxFile("Packed GYMX", "Orvela examples", gymStream,
                                      orvela::test::GymxSongData::Packed);
  Bytes nsf = orvela::test::NsfHeader("Orvela three songs", 3, 1);
  nsf.resize(nsf.size() + 256, 0xEA);  // a body of NOPs for the header to describe
  const char seconds[3] = {'4', '5', '\0'};
  Bytes spc = orvela::test::SpcFile("Tagged song", "Orvela examples", seconds);
  spc.resize(0x10200, 0);

  bool ok = Write(Join(directory, "1 mdc song.mdc"), ExampleMdc()) &&
            Write(Join(directory, "2 packed.mdx"), mdx) &&
            Write(Join(directory, "orvbank.pdx"), bank) &&
            Write(Join(directory, "3 packed.gym"), gymx) &&
            Write(Join(directory, "4 three songs.nsf"), nsf) &&
            Write(Join(directory, "5 tagged.spc"), spc) &&
            Write(Join(japanese, "6 shift-jis title.mdx"), ExampleShiftJisMdx());
  if (!ok) return 1;
  std::printf("examples written to %s\n", directory.c_str());
  return 0;
}
