/*
 * Checks the exact bytes that notes, rests and modulation settings put into a track, given what
 * earlier commands left pending. WriterWith builds a fresh in-memory writer with a chosen tie and
 * portamento, a test calls EmitNote, EmitRest or FlushModulation on it, and the output is compared
 * as hex text. The state left in the writer matters as much as the bytes, because the next command
 * starts from it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "mdc/emit.h"
#include "mdc/translate_track.h"
#include "mdc_test_support.h"

namespace orvela::test {
namespace {

struct Pending {
  bool tie = false;
  int64_t portamentoAmount = 0;
  int64_t portamentoLength = 0;
};

// The reset runs before the fields are set, so the pending values stand whatever it writes. It
// also supplies the modulation command bytes that a later test keeps.
MdxWriterPtr WriterWith(const Pending& p) {
  MdxWriterPtr writer = MemoryWriter();
  ResetTrackState(writer.get());
  writer->tie = p.tie;
  writer->portamentoAmount = p.portamentoAmount;
  writer->portamentoLength = p.portamentoLength;
  return writer;
}

struct NoteCase {
  const char* name;
  Pending before;
  int32_t note, volume;
  int64_t length, gate;
  const char* expected;
  // These two stand in the opposite order to Pending, length before amount, so a new row must not
  // copy its numbers straight across.
  int64_t portamentoLengthAfter;
  int64_t portamentoAmountAfter;
};

// A note byte is the number plus 0x71, held within 0x80 to 0xDF, so 60 gives AD. A length byte is
// steps minus one, and a volume is sent as 0xFF minus its value. The portamento word is amount x
// 256 / length, cut toward zero: 100 x 256 / 48 = 533, or 02 15. A tied note of 24 steps uses half
// of a 48-step slide and leaves 24 steps and amount 50.
TEST(EmitNote, WritesNotePiecesVolumeTiesAndPortamento) {
  const NoteCase cases[] = {
      {"plain note", {}, 60, 0, 48, 48, "AD 2F", 0, 0},
      {"with volume", {}, 60, 0x30, 48, 48, "FB CF AD 2F", 0, 0},
      {"volume 1 and 127", {}, 60, 1, 1, 1, "FB FE AD 00", 0, 0},
      {"low notes clamp", {}, 5, 0, 48, 48, "80 2F", 0, 0},
      {"high notes clamp", {}, 120, 0, 48, 48, "DF 2F", 0, 0},
      {"signed note number", {}, -1, 0, 24, 24, "80 17", 0, 0},
      {"exactly one piece", {}, 60, 0, 256, 256, "AD FF", 0, 0},
      {"one step more", {}, 60, 0, 257, 257, "F7 AD FF AD 00", 0, 0},
      {"long note in tied pieces", {}, 60, 0, 300, 300, "F7 AD FF AD 2B", 0, 0},
      {"gate shorter: rest after", {}, 60, 0, 48, 40, "AD 27 07", 0, 0},
      {"gate longer than length", {}, 60, 0, 40, 48, "AD 27", 0, 0},
      {"tie takes the whole length", {true}, 60, 0, 48, 40, "F7 AD 2F", 0, 0},
      {"gate 0: only the rest", {}, 60, 0, 48, 0, "2F", 0, 0},
      {"negative gate sounds nothing", {}, 60, 0, 48, -5, "2F", 0, 0},
      {"negative length writes nothing", {}, 60, 0, -1, -1, "", 0, 0},
      {"portamento consumed", {false, 100, 48}, 60, 0, 96, 96, "F2 02 15 F7 AD 2F AD 2F", 0, 100},
      {"portamento over the whole note", {false, -100, 48}, 60, 0, 48, 48, "F2 FD EB AD 2F", 0, -100},
      {"tied note inside the slide carries the rest",
       {true, 100, 48}, 60, 0, 24, 24, "F2 02 15 F7 AD 17", 24, 50},
      {"slide longer than one piece",
       {false, 300, 300}, 60, 0, 300, 300, "F2 01 00 F7 AD FF F2 01 00 AD 2B", 0, 300},
      {"slide shorter than the gate, then a rest",
       {false, 100, 48}, 60, 0, 96, 64, "F2 02 15 F7 AD 2F AD 0F 1F", 0, 100},
      // A length of 2^31 or more reads negative: nothing slides, and the note keeps
      // its own length.
      {"negative portamento length", {false, 100, -1}, 60, 0, 48, 48, "AD 2F", 0, 100},
      {"negative portamento length, gate shorter",
       {false, 100, INT32_MIN}, 60, 0, 48, 40, "AD 27 07", 0, 100},
      {"negative portamento length, tied", {true, 100, -2}, 60, 0, 24, 24, "F7 AD 17", 0, 100},
      // (P - gate) x A leaves 32 bits here; it must be computed wide.
      {"wide portamento product",
       {true, -32768, INT32_MAX}, 60, 0, 24, 24, "F2 00 00 F7 AD 17", INT32_MAX - 24, -32767},
  };
  for (const auto& c : cases) {
    MdxWriterPtr writer = WriterWith(c.before);
    EmitNote(writer.get(), c.note, c.volume, c.length, c.gate);
    EXPECT_EQ(c.expected, HexOf(WrittenBytes(writer.get()))) << c.name;
    EXPECT_FALSE(writer->tie) << c.name;
    // A used-up slide shows as length 0 while its amount keeps the old value, so the length is
    // what tells whether a slide is pending.
    EXPECT_EQ(c.portamentoLengthAfter, writer->portamentoLength) << c.name;
    EXPECT_EQ(c.portamentoAmountAfter, writer->portamentoAmount) << c.name;
  }
}

TEST(EmitNote, TheCarriedSlideGoesOnWithTheSameStep) {
  MdxWriterPtr writer = WriterWith({true, 100, 48});
  EmitNote(writer.get(), 60, 0, 24, 24);
  EmitNote(writer.get(), 62, 0, 24, 24);
  // step 50 x 256 / 24 = 533 again; the second note is not tied, so its last piece
  // has no 0xF7.
  EXPECT_EQ("F2 02 15 F7 AD 17 F2 02 15 AF 17", HexOf(WrittenBytes(writer.get())));
  EXPECT_EQ(0, writer->portamentoLength);
}

// Every piece but the last gets F7 ahead of it: 300 is 128 + 128 + 44, giving F7 7F F7 7F 2B. A
// pending tie puts F7 before the last piece too, and is dropped even when the length is 0.
TEST(EmitRest, CutsRestsInto128StepPieces) {
  const struct {
    bool tie;
    int64_t length;
    const char* expected;
  } cases[] = {
      {false, 1, "00"},          {false, 128, "7F"},         {false, 129, "F7 7F 00"},
      {false, 300, "F7 7F F7 7F 2B"}, {false, 0, ""},        {true, 24, "F7 17"},
      {true, 0, ""},             {false, -1, ""},
  };
  for (const auto& c : cases) {
    MdxWriterPtr writer = WriterWith({c.tie});
    EmitRest(writer.get(), c.length);
    EXPECT_EQ(c.expected, HexOf(WrittenBytes(writer.get()))) << c.length;
    EXPECT_FALSE(writer->tie);
  }
}

TEST(EmitRest, AHugeRestStopsOnceTheOutputIsOutOfReach) {
  MdxWriterPtr writer = WriterWith({});
  EmitRest(writer.get(), INT32_MAX);  // 2^24 pieces, were it written whole
  EXPECT_TRUE(PastReach(writer.get()));
  EXPECT_LT(writer->total, writer->reach + 8);
}

struct ModulationCase {
  const char* name;
  bool useB;
  ModulationRecord settings;  // command comes from the reset
  const char* expected;
};

ModulationRecord Settings(uint32_t on, uint32_t shape, uint32_t divisor, int32_t amount,
                          uint32_t setBits = kModulationComplete) {
  ModulationRecord r;
  r.on = on;
  r.shape = shape;
  r.divisor = divisor;
  r.amount = amount;
  r.setBits = setBits;
  return r;
}

// For shape 0, amount 100 and divisor 2 give the quotient 50, which matches 4 x 50 = 200 (00 C8)
// and 100 x 256 / 50 = 512 (02 00). For shape 2, 50 / 3 gives 16, which matches 2 x 16 = 32 (00
// 20) and -50 x 16 = -800 (FC E0).
TEST(FlushModulation, WritesTheCombinedCommandOnceAllThreeSettingsAreGiven) {
  const ModulationCase cases[] = {
      {"shape 0, switched off after", false, Settings(0, 0, 2, 100), "EC 00 00 C8 02 00 EC 80"},
      {"shape 1 takes amount / 256", false, Settings(1, 1, 10, -1000), "EC 01 00 C8 FF FD"},
      {"shape 2", false, Settings(1, 2, 3, -50), "EC 02 00 20 FC E0"},
      {"a quotient of 0 counts as 1", true, Settings(1, 0, 10, 1), "EB 00 00 04 01 00"},
      {"divisor 0 stays pending", false, Settings(1, 0, 0, 100), ""},
      {"amount missing", false, Settings(1, 0, 2, 100, kModulationShapeSet | kModulationDivisorSet), ""},
  };
  for (const auto& c : cases) {
    MdxWriterPtr writer = WriterWith({});
    ModulationRecord* record = c.useB ? &writer->modulationB : &writer->modulationA;
    // The assignment below replaces the whole record, so the command byte set by the reset is kept
    // aside and put back.
    uint32_t command = record->command;
    *record = c.settings;
    record->command = command;
    FlushModulation(writer.get(), record);
    EXPECT_EQ(c.expected, HexOf(WrittenBytes(writer.get()))) << c.name;
  }
}

TEST(FlushModulation, EachSettingMustBeGivenAgainAfterACombinedCommand) {
  MdxWriterPtr writer = WriterWith({});
  writer->modulationA = Settings(1, 2, 3, -50);
  writer->modulationA.command = 0xEC;
  EmitNote(writer.get(), 60, 0, 24, 24);  // the modulation lands ahead of the note
  EmitNote(writer.get(), 60, 0, 24, 24);
  EXPECT_EQ("EC 02 00 20 FC E0 AD 17 AD 17", HexOf(WrittenBytes(writer.get())));
  // With the bits cleared, the second note finds no complete set and writes no modulation.
  EXPECT_EQ(0u, writer->modulationA.setBits);
  EXPECT_EQ(3u, writer->modulationA.divisor);  // the values stay for the next time
}

}  // namespace
}  // namespace orvela::test
