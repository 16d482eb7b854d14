// Writes the MDC files that compare-mdc2mdx hands to two builds of mdc2mdx, whose
// outputs must agree byte for byte: generated songs of many shapes (some too large to
// convert), shaped arbitrary bytes, and damaged copies of three songs (every
// truncation, seeded byte flips, header and table fields pointed at and past the end).
//   mdc2mdx_corpus <directory>
#include <cstdio>
#include <string>

#include "platform/bounded.h"
#include "support/damaged_inputs.h"
#include "support/fixture_files.h"
#include "support/mdc_builder.h"

namespace t = orvela::test;

namespace {

t::Bytes SmallSong(uint32_t seed, size_t commands, std::vector<uint8_t> channels, int voices) {
  t::MdcSongShape shape;
  shape.channels = std::move(channels);
  shape.commandsPerChannel = commands;
  shape.pdxName = seed % 2 ? "bank" : "";
  shape.voices = voices;
  return t::GenerateMdcSong(seed, shape);
}

// A title, a bank, the ADPCM channel, a loop, repeats with an escape, portamento and
// voices, in few bytes.
t::Bytes HandMadeSong() {
  t::MdcSong song;
  song.hasTitle = true;
  song.title = {'H', 'a', 'n', 'd', '\r', '\n'};
  song.hasPdxName = true;
  song.pdxName = "bank";
  t::MdcStream lead;
  lead.Tempo(200).Note(0x40, 0x10, 48, 40).Rest(24).RepeatStart(2).ShortNote(0x42, 12);
  lead.RepeatEscape().Rest(12).RepeatEnd().Portamento(-300, 24).Note(0x44, 0, 200, 190);
  lead.ModulationA(1, 3, -200).ModulationSwitchA(true).ModulationB(2, 2, 40).Tie();
  lead.Note(0x45, 0, 24, 24).EndLoopingTo(0);
  t::MdcStream adpcm;
  adpcm.Note(0x30, 0, 24, 24).Tie().Note(0x30, 0, 24, 24).Raw({0xC4, 0x05, 0xC9, 0x05}).End();
  song.tracks = {{0, lead.bytes()}, {16, adpcm.bytes()}, {5, lead.bytes()}};
  song.hasVoices = true;
  for (uint8_t v = 1; v <= 3; ++v) song.voices.push_back({0, v, t::Bytes(26, v), 30});
  return t::MdcFile(song);
}

// The header's offsets, each track entry's stream offset and the voice block's length.
std::vector<t::OffsetField> MdcFields(const t::Bytes& song) {
  std::vector<t::OffsetField> fields = {{"track table", 16}, {"title", 20}, {"voices", 24},
                                        {"PDX name", 28}};
  orvela::ByteView file(song.data(), song.size());
  uint32_t table = 0;
  uint32_t count = 0;
  file.BE32(16, &table);
  file.BE16(table, &count);
  for (uint32_t j = 0; j < count; ++j) {
    fields.push_back({"stream " + std::to_string(j), table + 2 + 8 * j, 4,
                      t::ByteOrder::BigEndian, table});
  }
  uint32_t voices = 0;
  file.BE32(24, &voices);
  if (voices != 0) fields.push_back({"voice block", voices, 4, t::ByteOrder::BigEndian, voices});
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  t::MakeDirectory(dir);
  t::DamagedInputs inputs;

  const std::vector<uint8_t> all = {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23};
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    std::vector<uint8_t> channels;
    for (size_t i = 0; i < all.size(); ++i) {
      if ((seed >> (i % 5)) & 1 || i == seed % 16) channels.push_back(all[i]);
    }
    size_t commands = 5 + (seed * 37) % 400;
    if (seed % 20 == 0) commands = 3000;  // too large for the 16-bit offsets
    inputs.push_back({"generated " + std::to_string(seed),
                      SmallSong(seed, commands, channels, static_cast<int>(seed % 9))});
  }

  uint32_t state = 2026;
  for (int round = 0; round < 800; ++round) {
    t::Bytes choices(16 + (round * 13) % 1500);
    for (uint8_t& b : choices) {
      state = state * 1103515245 + 12345;
      b = static_cast<uint8_t>(state >> 23);
    }
    inputs.push_back({"shaped " + std::to_string(round),
                      t::MdcShapedInput(choices.data(), choices.size())});
  }

  const struct {
    const char* name;
    t::Bytes song;
    uint32_t seed;
  } bases[] = {{"hand-made", HandMadeSong(), 301},
               {"generated small", SmallSong(7, 12, {0, 3, 16, 20}, 2), 302},
               {"generated", SmallSong(8, 60, all, 4), 303}};
  for (const auto& base : bases) {
    if (base.song.size() < 2000) t::Append(inputs, t::Truncations(base.name, base.song));
    t::Append(inputs, t::ByteFlips(base.name, base.song, base.seed, 600, 6));
    t::Append(inputs, t::OffsetsPastTheEnd(base.name, base.song, MdcFields(base.song)));
  }

  // What each file is, for whoever looks at one that the builds disagree on.
  std::string index;
  for (size_t i = 0; i < inputs.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%05zu.mdc", i);
    t::WriteFileBytes(dir + name, inputs[i].bytes);
    index += std::string(name) + " " + inputs[i].name + "\n";
  }
  t::WriteFileBytes(dir + "index.txt", t::Bytes(index.begin(), index.end()));
  std::printf("%zu MDC files in %s\n", inputs.size(), dir.c_str());
  return 0;
}
