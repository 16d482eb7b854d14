// The MDX command vocabulary: the length it gives each command, fixed and variable, and
// its refusal of what does not hold a whole command.
#include <gtest/gtest.h>

#include <vector>

#include "formats/mdx_commands.h"

namespace orvela {
namespace {

struct LengthCase {
  const char* name;
  std::vector<uint8_t> bytes;  // the command and one byte more where it has room
  size_t length;
};

TEST(MdxCommands, LengthsOfEveryShape) {
  const LengthCase cases[] = {
      {"a rest", {0x05, 0x00}, 1},
      {"a note", {0x90, 0x2F, 0x00}, 2},
      {"the tempo", {0xFF, 0xC8, 0x00}, 2},
      {"an OPM write", {0xFE, 0x12, 0xE0, 0x00}, 3},
      {"a tie", {0xF7, 0x00}, 1},
      {"a detune", {0xF3, 0xFF, 0xF0, 0x00}, 3},
      {"a repeat start", {0xF6, 0x03, 0x00, 0x00}, 3},
      {"the end", {0xF1, 0x00, 0x00}, 2},
      {"a loop", {0xF1, 0xFF, 0xF0, 0x00}, 3},
      {"an LFO switched on", {0xEC, 0x81, 0x00}, 2},
      {"an LFO set", {0xEC, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00}, 6},
      {"the OPM LFO set", {0xEA, 0x7F, 0x02, 0x03, 0x04, 0x05, 0x00}, 6},
      {"a sync wait", {0xEE, 0x00}, 1},
      {"E8", {0xE8, 0x00}, 1},
      {"E0 ends", {0xE0, 0x00}, 1},
      {"E7 00 ends", {0xE7, 0x00, 0x00}, 2},
      {"E7 09 ends", {0xE7, 0x09, 0x00}, 2},
      {"a fade", {0xE7, 0x01, 0x10, 0x00}, 3},
      {"E7 02", {0xE7, 0x02, 1, 2, 3, 4, 5, 6, 0x00}, 8},
      {"E7 06", {0xE7, 0x06, 0x01, 0x00}, 3},
      {"a wait", {0xE7, 0x05, 0x13, 0x00}, 3},
      {"E7 04 with a rest", {0xE7, 0x04, 0x02, 0x09, 0x00}, 4},
      {"E7 04 with a note", {0xE7, 0x04, 0x02, 0x80, 0x1D, 0x00}, 5},
      {"E7 04 carrying a tempo", {0xE7, 0x04, 0x02, 0xFF, 0xF0, 0x00}, 5},
      {"E7 04 carrying an LFO set", {0xE7, 0x04, 0x02, 0xEB, 0x01, 2, 3, 4, 5, 0x00}, 9},
  };
  for (const LengthCase& c : cases) {
    EXPECT_EQ(c.length, MdxCommandLength(c.bytes.data(), c.bytes.size())) << c.name;
    // Cut by one byte, the command is not whole.
    EXPECT_EQ(0u, MdxCommandLength(c.bytes.data(), c.length - 1)) << c.name;
  }
}

TEST(MdxCommands, E7_04CarriesOnlyWhatItMayCarry) {
  for (uint8_t carried : {0xF1, 0xF5, 0xF4, 0xEE, 0xE7, 0xE0, 0xE6}) {
    const uint8_t bytes[] = {0xE7, 0x04, 0x01, carried, 0x00, 0x00, 0x00};
    EXPECT_EQ(0u, MdxCommandLength(bytes, sizeof bytes)) << int{carried};
    EXPECT_FALSE(MdxCommand(carried).carriable) << int{carried};
  }
}

TEST(MdxCommands, SoundOperandsOnlyForCommandsThatLeaveTimeAlone) {
  // The commands a reader for timing steps over, and how far.
  struct Skip {
    uint8_t code;
    int operands;
  };
  const Skip skips[] = {{0xFD, 1}, {0xFC, 1}, {0xFB, 1}, {0xFA, 0}, {0xF9, 0}, {0xF8, 1},
                        {0xF7, 0}, {0xF3, 2}, {0xF2, 2}, {0xF0, 1}, {0xED, 1}, {0xE9, 1}};
  int skipped = 0;
  for (int code = 0; code <= 0xFF; ++code) {
    int expected = -1;
    for (const Skip& s : skips) {
      if (s.code == code) expected = s.operands;
    }
    skipped += expected >= 0;
    EXPECT_EQ(expected, MdxSoundOperands(static_cast<uint8_t>(code))) << code;
  }
  EXPECT_EQ(12, skipped);
}

}  // namespace
}  // namespace orvela
