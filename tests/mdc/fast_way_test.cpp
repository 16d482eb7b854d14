// The fast way through a track (notes, rests, ties and fixed commands with the output
// cursor in registers) against the one-by-one way: every song comes out byte for byte
// the same, with the same answer, whatever state, lengths and place in the file its
// commands meet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/mdc_layout.h"
#include "mdc/mdx_song.h"
#include "mdc/mdx_writer.h"
#include "mdc/translate_track.h"
#include "mdc_test_support.h"
#include "support/damaged_inputs.h"
#include "support/fixture_random.h"
#include "support/mdc_builder.h"

namespace orvela::test {
namespace {

struct Translation {
  bool accepted = false;
  bool written = false;
  Bytes mdx;
};

Translation TranslateWay(const Bytes& mdc, bool oneByOne) {
  Translation r;
  ByteView image(mdc.data(), mdc.size());
  MdcHeader header;
  r.accepted = ReadMdcHeader(image, &header);
  if (!r.accepted) return r;
  MdxWriter writer;
  writer.oneByOne = oneByOne;
  r.written = WriteMdxSong(&writer, image, header, ByteView()) && !writer.failed;
  r.mdx = WrittenBytes(&writer);
  return r;
}

// Both ways on one file; true when they agree.
::testing::AssertionResult SameBothWays(const Bytes& mdc) {
  const Translation fast = TranslateWay(mdc, false);
  const Translation plain = TranslateWay(mdc, true);
  if (fast.accepted != plain.accepted || fast.written != plain.written) {
    return ::testing::AssertionFailure() << "answers differ: fast " << fast.written << ", one by one "
                                         << plain.written;
  }
  if (fast.mdx != plain.mdx) {
    return ::testing::AssertionFailure() << "bytes differ:\n fast       " << HexOf(fast.mdx)
                                         << "\n one by one " << HexOf(plain.mdx);
  }
  return ::testing::AssertionSuccess();
}

Bytes SongOf(const std::vector<Bytes>& streams) {
  MdcSong song;
  song.hasTitle = true;
  song.title = {'T', '\r', '\n'};
  uint8_t channel = 0;
  for (const Bytes& stream : streams) song.tracks.push_back({channel++, stream});
  return MdcFile(song);
}

// A number of at least bytes bytes (leading groups of zeros where the value needs
// fewer), as songs from some compilers write them.
Bytes WideNumber(uint32_t value, size_t bytes) {
  Bytes n = VarNum(value);
  while (n.size() < bytes) n.insert(n.begin(), 0x80);
  return n;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// What may be pending when a command comes: the fast way takes notes and rests only
// when nothing but a tie is.
const std::vector<Bytes>& States() {
  static const std::vector<Bytes> states = {
      {},
      {0x86},                                             // a tie
      {0xB8, 0x01, 0x00, 0x30},                           // a portamento
      {0xC0, 0x01, 0xC1, 0x03, 0xC2, 0x01, 0x00},         // modulation A complete
      {0xC5, 0x02, 0xC6, 0x00, 0xC7, 0x40},               // modulation B complete, divisor 0
      {0x86, 0xC5, 0x00, 0xC6, 0x02, 0xC7, 0x90},         // a tie and modulation B
  };
  return states;
}

// Commands at the limits of the fast way: lengths around the piece sizes and the
// longest note and rest it cuts, numbers of one to five bytes, volume step runs around
// its sixteen, LFO delays with a second delay behind that is the same, another, long
// or cut.
const std::vector<Bytes>& Commands() {
  static const std::vector<Bytes> commands = [] {
    std::vector<Bytes> c;
    const uint32_t lengths[] = {0, 1, 127, 128, 129, 255, 256, 257, 640, 641, 1024, 1025, 5000};
    for (uint32_t length : lengths) {
      for (size_t wide : {size_t{1}, size_t{3}}) {
        c.push_back(Join({{0x3C, 0x00}, WideNumber(length, wide), VarNum(length)}));
        c.push_back(Join({{0x3C, 0x20}, VarNum(length), WideNumber(length / 3, wide)}));
        c.push_back(Join({{0x3C, 0x7F}, VarNum(length + 700), VarNum(length)}));
        c.push_back(Join({{0x80}, WideNumber(length, wide)}));
        c.push_back(Join({{0x81, 0xF0}, WideNumber(length, wide)}));
        c.push_back(Join({{0xC1}, WideNumber(length, wide)}));
        c.push_back(Join({{0xC4}, WideNumber(length, wide), {0xC9}, VarNum(length)}));
        c.push_back(Join({{0xC4}, VarNum(length), {0xC9}, WideNumber(length, 4)}));
        c.push_back(Join({{0xC9}, WideNumber(length, wide)}));
      }
    }
    for (uint8_t steps : {0x00, 0x01, 0x7F}) c.push_back({0x00, static_cast<uint8_t>(0x80 | steps)});
    c.push_back({0x7F, 0x85});
    for (uint8_t v : {0x00, 0x10, 0x11, 0x7F, 0x80, 0xEF, 0xF0}) c.push_back({0xA3, v});
    c.push_back({0xC4, 0x00, 0xC9, 0x01});
    c.push_back({0xC4, 0x05, 0xC9, 0x06});
    c.push_back({0xC4, 0x05, 0xC9});
    c.push_back({0xC4, 0x05});
    c.push_back({0xC0, 0x81});
    c.push_back({0xC5, 0x02});
    c.push_back({0xC2, 0x80, 0x00});
    c.push_back({0xC7, 0x80});
    for (uint16_t w : {0, 1, 19, 20, 4883, 65535}) {
      c.push_back({0xF0, static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
    }
    for (uint8_t code : {0x8E, 0xA2, 0xA6, 0xAC, 0xAE, 0xB0, 0xE0, 0xE5, 0xE7, 0xE8, 0xEF, 0xFF}) {
      for (uint8_t b : {0x00, 0x7F, 0x80, 0xF2, 0xFF}) c.push_back({code, b, 0x11, 0x22, 0x33, 0x44});
    }
    c.push_back({0x86});
    c.push_back({0x88, 0x02, 0x00, 0x3C, 0x98, 0x89, 0x00, 0x00});
    c.push_back({0x01});  // cut: its second byte is missing or belongs to what follows
    return c;
  }();
  return commands;
}

TEST(FastWay, EveryCommandInEveryStateAndPlace) {
  for (const Bytes& state : States()) {
    for (const Bytes& command : Commands()) {
      const Bytes body = Join({state, command, {0x3C, 0x98}});
      // Far from the end of the file, looping to the command or to the state; then
      // as the file's last bytes (its reads near the end), with and without a marker.
      MdcStream looped;
      looped.Raw(Bytes(40, 0x8E)).Raw(state);
      const size_t target = looped.Size();
      looped.Raw(command).ShortNote(0x40, 12).EndLoopingTo(target);
      MdcStream loopedToState;
      loopedToState.Raw(Bytes(40, 0x8E)).Raw(state).Raw(command).EndLoopingTo(40);
      const std::vector<Bytes> streams = {looped.bytes(), loopedToState.bytes()};
      const std::string what = HexOf(state) + " | " + HexOf(command);
      EXPECT_TRUE(SameBothWays(SongOf(streams))) << what;
      const Bytes last = SongOf({Join({Bytes(8, 0x8E), body})});
      for (size_t cut = 0; cut <= 20 && cut < last.size(); ++cut) {
        EXPECT_TRUE(SameBothWays(Bytes(last.begin(), last.end() - cut))) << what << ", cut " << cut;
      }
    }
  }
}

// Streams of commands drawn from the whole table and the boundaries above, in any
// order and nesting, with any loop target.
Bytes RandomStream(FixtureRandom& random) {
  const std::vector<Bytes>& commands = Commands();
  const std::vector<Bytes>& states = States();
  MdcStream s;
  std::vector<size_t> starts;
  const size_t count = random.Below(120);
  for (size_t i = 0; i < count; ++i) {
    starts.push_back(s.Size());
    switch (random.Below(6)) {
      case 0: s.Raw(states[random.Below(static_cast<uint32_t>(states.size()))]); break;
      case 1: s.ShortNote(static_cast<uint8_t>(random.Below(128)), static_cast<uint8_t>(random.Below(128))); break;
      case 2: s.RepeatStart(static_cast<uint8_t>(2 + random.Below(3))); break;
      case 3: s.Raw(random.Below(2) ? Bytes{0x8A, 0, 0} : Bytes{0x89, 0, 0}); break;
      default: s.Raw(commands[random.Below(static_cast<uint32_t>(commands.size()))]); break;
    }
  }
  if (!starts.empty() && random.Below(4) != 0) {
    s.EndLoopingTo(starts[random.Below(static_cast<uint32_t>(starts.size()))]);
  } else if (random.Below(2)) {
    s.End();
  }
  return s.bytes();
}

TEST(FastWay, RandomStreams) {
  FixtureRandom random(4711);
  for (int round = 0; round < 3000; ++round) {
    std::vector<Bytes> streams(1 + random.Below(4));
    for (Bytes& stream : streams) stream = RandomStream(random);
    const Bytes song = SongOf(streams);
    ASSERT_TRUE(SameBothWays(song)) << "round " << round;
  }
}

TEST(FastWay, GeneratedSongsTheirDamagedCopiesAndShapedBytes) {
  MdcSongShape shape;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    shape.commandsPerChannel = 20 + seed * 11;
    EXPECT_TRUE(SameBothWays(GenerateMdcSong(seed, shape))) << "seed " << seed;
  }
  // Around the reach of the offsets: the largest song that fits and one past it.
  for (size_t commands : {size_t{1100}, size_t{1150}, size_t{3000}}) {
    shape.commandsPerChannel = commands;
    EXPECT_TRUE(SameBothWays(GenerateMdcSong(2024, shape))) << commands << " commands";
  }
  shape.commandsPerChannel = 30;
  const Bytes base = GenerateMdcSong(99, shape);
  for (const DamagedInput& damaged : ByteFlips("generated", base, 77, 1500, 8)) {
    ASSERT_TRUE(SameBothWays(damaged.bytes)) << damaged.name;
  }
  for (const DamagedInput& damaged : Truncations("generated", base)) {
    ASSERT_TRUE(SameBothWays(damaged.bytes)) << damaged.name;
  }
  FixtureRandom random(2027);
  for (int round = 0; round < 2000; ++round) {
    Bytes choices(16 + random.Below(1500));
    for (uint8_t& b : choices) b = static_cast<uint8_t>(random.Below(256));
    ASSERT_TRUE(SameBothWays(MdcShapedInput(choices.data(), choices.size()))) << "round " << round;
  }
}

}  // namespace
}  // namespace orvela::test
