#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mdc/mdc_command.h"
#include "mdc/mdc_scan.h"
#include "mdc/translate_track.h"
#include "mdc_test_support.h"
#include "support/mdc_builder.h"

namespace orvela::test {
namespace {

struct StreamCase {
  const char* stream;    // the whole stream, end marker included
  const char* expected;  // the whole track
};

void ExpectTracks(const StreamCase* begin, const StreamCase* end) {
  for (const StreamCase* c = begin; c != end; ++c) {
    EXPECT_EQ(c->expected, HexOf(TranslatedTrack(Hex(c->stream)))) << c->stream;
  }
}

TEST(TranslateTrack, NotesRestsAndTheEndMarker) {
  const StreamCase cases[] = {
      {"FE 00 00", "F1 00"},
      {"3C 30 18 18 FE 00 00", "FB CF AD 17 F1 00"},
      {"3C 98 FE 00 00", "AD 17 F1 00"},
      {"3C 00 83 05 81 00 FE 00 00", "AD 7F F7 7F F7 7F 04 F1 00"},  // 389 steps, gate 128
      {"81 40 18 FE 00 00", "B1 17 F1 00"},
      {"81 FF 18 FE 00 00", "80 17 F1 00"},  // the note byte is signed
      {"80 18 FE 00 00", "17 F1 00"},
      {"86 3C 98 3C 98 FE 00 00", "F7 AD 17 AD 17 F1 00"},
      {"86 80 18 3C 98 FE 00 00", "F7 17 AD 17 F1 00"},
      // A rest drops a pending portamento.
      {"B8 00 64 30 80 18 3C 98 FE 00 00", "17 AD 17 F1 00"},
      {"B8 00 64 30 3C 98 FE 00 00", "F2 02 15 AD 17 F1 00"},
      // A portamento length of 2^31 or more reads negative and slides nothing.
      {"B8 00 64 8F FF FF FF 7F 3C 98 FE 00 00", "AD 17 F1 00"},
      {"B8 00 64 88 80 80 80 00 3C 30 18 10 FE 00 00", "FB CF AD 0F 07 F1 00"},
  };
  ExpectTracks(std::begin(cases), std::end(cases));
}

TEST(TranslateTrack, CommandTable) {
  const StreamCase cases[] = {
      {"A3 03 FE 00 00", "F9 F9 F9 F1 00"},
      {"A3 FE FE 00 00", "FA FA F1 00"},
      {"A3 00 FE 00 00", "F1 00"},
      {"A6 F2 FE 00 00", "FC 02 F1 00"},
      {"A6 05 FE 00 00", "F1 00"},
      {"AE 00 FE 00 00", "F8 08 F1 00"},
      {"AE 05 FE 00 00", "F8 05 F1 00"},
      {"A2 85 FE 00 00", "FB 05 F1 00"},
      {"A2 10 FE 00 00", "FB EF F1 00"},
      {"AC FF FE 00 00", "F3 FF FF F1 00"},
      {"AC 10 FE 00 00", "F3 00 10 F1 00"},
      {"B0 12 34 FE 00 00", "F3 12 34 F1 00"},
      {"E7 81 FE 00 00", "EA 81 F1 00"},
      {"E7 01 02 03 04 05 FE 00 00", "EA 01 02 03 04 05 F1 00"},
      {"E0 07 FE 00 00", "FD 07 F1 00"},
      {"E5 1F FE 00 00", "ED 1F F1 00"},
      {"E8 12 34 FE 00 00", "FE 12 34 F1 00"},
      {"8E FF EF 55 FE 00 00", "F1 00"},
      {"F0 00 78 FE 00 00", "FF D8 F1 00"},
      {"F0 00 00 FE 00 00", "FF 00 F1 00"},
      {"F0 00 13 FE 00 00", "FF 00 F1 00"},
      {"F0 00 14 FE 00 00", "FF 0C F1 00"},
      {"F0 13 13 FE 00 00", "FF FF F1 00"},
      {"F0 FF FF FE 00 00", "FF FF F1 00"},
      {"C4 05 C9 05 FE 00 00", "E9 05 F1 00"},
      {"C4 05 C9 06 FE 00 00", "E9 05 E9 06 F1 00"},
      {"C4 00 C9 01 FE 00 00", "E9 01 F1 00"},
      {"C4 00 C9 00 FE 00 00", "E9 01 E9 01 F1 00"},
      {"C4 82 00 FE 00 00", "E9 FF F1 00"},
      {"C9 00 FE 00 00", "E9 01 F1 00"},
  };
  ExpectTracks(std::begin(cases), std::end(cases));
}

TEST(TranslateTrack, Modulations) {
  const StreamCase cases[] = {
      {"C0 00 C1 02 C2 00 64 3C 98 FE 00 00", "EC 00 00 C8 02 00 EC 80 AD 17 F1 00"},
      {"C5 01 C6 0A C7 9C C5 81 3C 98 FE 00 00", "EB 81 EB 01 00 14 00 00 AD 17 F1 00"},
      // The on/off byte is written first, then the completed settings.
      {"C0 02 C1 03 C2 FF CE C0 81 FE 00 00", "EC 81 EC 02 00 20 FC E0 F1 00"},
      // Divisor 0 keeps the settings waiting until a usable one arrives.
      {"C0 00 C1 00 C2 00 64 3C 98 C1 02 3C 98 FE 00 00", "AD 17 EC 00 00 C8 02 00 EC 80 AD 17 F1 00"},
      {"C0 00 C1 02 C2 00 64 88 02 00 3C 98 89 00 00 FE 00 00",
       "EC 00 00 C8 02 00 EC 80 F6 02 00 AD 17 F5 FF FB F1 00"},
  };
  ExpectTracks(std::begin(cases), std::end(cases));
}

TEST(TranslateTrack, RepeatsAndTheirJumpWords) {
  const StreamCase cases[] = {
      {"88 02 00 3C 98 89 00 00 FE 00 00", "F6 02 00 AD 17 F5 FF FB F1 00"},
      {"88 02 00 3C 98 8A 00 00 3C 98 89 00 00 FE 00 00",
       "F6 02 00 AD 17 F4 00 03 AD 17 F5 FF F6 F1 00"},
      // Nested, the inner one with an escape.
      {"88 03 00 88 02 00 3C 98 8A 00 00 89 00 00 89 00 00 FE 00 00",
       "F6 03 00 F6 02 00 AD 17 F4 00 01 F5 FF F8 F5 FF F2 F1 00"},
      // A repeat left open at the end: no 0xF5, and its escape keeps the word 0.
      {"88 02 00 8A 00 00 3C 98 FE 00 00", "F6 02 00 F4 00 00 AD 17 F1 00"},
      // A pending tie is written before each repeat command.
      {"88 02 00 3C 98 86 89 00 00 FE 00 00", "F6 02 00 AD 17 F7 F5 FF FA F1 00"},
  };
  ExpectTracks(std::begin(cases), std::end(cases));
}

TEST(TranslateTrack, ARepeatEndRestoresTheModulationOfItsEscape) {
  // At the escape modulationA has shape and divisor; the amount comes after it and
  // completes the settings (written at the repeat end). Back at the escape's state,
  // one more amount completes them again.
  Bytes stream = Hex("88 02 00 C0 00 C1 02 8A 00 00 C2 00 64 89 00 00 C2 00 64 3C 98 FE 00 00");
  EXPECT_EQ("F6 02 00 F4 00 09 EC 00 00 C8 02 00 EC 80 F5 FF F2 EC 00 00 C8 02 00 EC 80 AD 17 F1 00",
            HexOf(TranslatedTrack(stream)));
}

TEST(TranslateTrack, RepeatErrorsEndTheTrackAtOnce) {
  Bytes nested32 = Repeat(Hex("88 02 00"), 32) + Hex("3C 98") + Repeat(Hex("89 00 00"), 32) + Hex("FE 00 00");
  Bytes out = TranslatedTrack(nested32);
  EXPECT_EQ(32u * 3 + 2 + 32 * 3 + 2, out.size());
  EXPECT_EQ("F1 00", HexOf(Bytes(out.end() - 2, out.end())));

  Bytes nested33 = Repeat(Hex("88 02 00"), 33) + Hex("3C 98 FE 00 00");
  EXPECT_EQ(HexOf(Repeat(Hex("F6 02 00"), 32) + Hex("F1 00")), HexOf(TranslatedTrack(nested33)));

  const StreamCase cases[] = {
      {"3C 98 89 00 00 3C 98 FE 00 00", "AD 17 F1 00"},           // end without a start
      {"8A 00 00 3C 98 FE 00 00", "F1 00"},                       // escape without a start
      {"88 02 00 8A 00 00 8A 00 00 3C 98 FE 00 00", "F6 02 00 F4 00 00 F1 00"},  // second escape
      {"86 89 00 00 FE 00 00", "F7 F1 00"},                       // the flush comes first
      // An error command: the notes before it, then the end; the pre-scan found no loop.
      {"3C 98 82 3C 98 FE FF F8", "AD 17 F1 00"},
      {"3C 98 FD 00 00 FE 00 00", "AD 17 F1 00"},
  };
  ExpectTracks(std::begin(cases), std::end(cases));
}

TEST(TranslateTrack, LoopPointAndLoopJump) {
  const StreamCase cases[] = {
      {"3C 98 FE FF FB", "AD 17 F1 FF FB"},
      // The loop target is the second note; a tie pending there is written ahead of
      // the loop point, so the looped note is not tied.
      {"3C 98 86 3C 98 FE FF FB", "AD 17 F7 AD 17 F1 FF FB"},
      // A modulation pending at the end is written before the jump.
      {"3C 98 C0 00 C1 02 C2 00 64 FE FF F4", "AD 17 EC 00 00 C8 02 00 EC 80 F1 FF F3"},
      // The loop target is a 0xC9 that its 0xC4 took up: never met, so no loop.
      {"3C 98 C4 05 C9 05 FE FF FB", "AD 17 E9 05 F1 00"},
      // Targets where no command begins: inside a note, the end marker, before the stream.
      {"3C 30 18 18 FE FF FA", "FB CF AD 17 F1 00"},
      {"3C 98 FE FF FD", "AD 17 F1 00"},
      {"3C 98 FE 00 01", "AD 17 F1 00"},
      // The loop jump is written whatever the loop body holds.
      {"8E FE FF FC", "F1 FF FD"},
      {"3C 98 A3 01 FE FF FB", "AD 17 F9 F1 FF FC"},
  };
  ExpectTracks(std::begin(cases), std::end(cases));
}

TEST(TranslateTrack, StreamsThatRunPastTheEndOfTheFileEndTheirTrack) {
  const StreamCase cases[] = {
      {"3C 98", "AD 17 F1 00"},
      {"3C 98 3C", "AD 17 F1 00"},
      {"3C 30 18", "F1 00"},
      {"80 FF FF FF", "F1 00"},
      {"E7 01 02", "F1 00"},
      {"C4 05 C9", "E9 05 F1 00"},
      {"3C 98 FE", "AD 17 F1 00"},  // the marker's word is missing: no loop
      {"", "F1 00"},
  };
  ExpectTracks(std::begin(cases), std::end(cases));

  // A stream that starts at the end of the image.
  Bytes image = Hex("3C 98 FE 00 00");
  MdxWriterPtr writer = MemoryWriter();
  TranslateStream(writer.get(), ByteView(image.data(), image.size()), image.size());
  EXPECT_EQ("F1 00", HexOf(WrittenBytes(writer.get())));
}

TEST(TranslateTrack, TheLoopTargetMayLieInsideTheStreamOnly) {
  // The image holds a command before the stream; the loop word leads there.
  Bytes image = Hex("3C 98 3C 98 FE FF F9");
  MdxWriterPtr writer = MemoryWriter();
  TranslateStream(writer.get(), ByteView(image.data(), image.size()), 2);
  EXPECT_EQ("AD 17 F1 00", HexOf(WrittenBytes(writer.get())));
}

// The driver counts the words of repeat ends and loops back by 0x10000 - w and an
// escape's forward, so every distance inside the 64 KB of the tracks fits; only a loop
// word whose high byte would be 0x00 (read as the end of the track) does not.
TEST(TranslateTrack, JumpsTheirWordsCannotTellMarkTheWriter) {
  // Each short note 3C 81 is two bytes of output, A3 01 one; a jump counts from the
  // byte behind its three-byte command.
  auto notes = [](size_t n) { return Repeat(Hex("3C 81"), n); };
  const struct {
    const char* name;
    Bytes stream;
    bool fits;
    const char* word;  // the jump word at the end of the track, when it fits
  } cases[] = {
      {"loop jump of -32767", MdcStream().Raw(notes(16382)).EndLoopingTo(0).bytes(), true, "80 01"},
      {"loop jump of -32769", MdcStream().Raw(notes(16383)).EndLoopingTo(0).bytes(), true, "7F FF"},
      {"loop jump of -65280", MdcStream().Raw(notes(32638) + Hex("A3 01")).EndLoopingTo(0).bytes(),
       true, "01 00"},
      {"loop jump of -65281", MdcStream().Raw(notes(32639)).EndLoopingTo(0).bytes(), false, ""},
      {"repeat end of -32771", Hex("88 02 00") + notes(16384) + Hex("89 00 00 FE 00 00"), true, ""},
      {"escape of 32769", Hex("88 02 00 8A 00 00") + notes(16384) + Hex("89 00 00 FE 00 00"), true, ""},
      {"repeat and escape of 60000 bytes",
       Hex("88 02 00 8A 00 00") + notes(30000) + Hex("89 00 00 FE 00 00"), true, ""},
  };
  for (const auto& c : cases) {
    MdxWriterPtr writer = MemoryWriter();
    TranslateStream(writer.get(), ByteView(c.stream.data(), c.stream.size()), 0);
    EXPECT_EQ(!c.fits, writer->tooFar) << c.name;
    const Bytes out = WrittenBytes(writer.get());
    if (c.fits && c.word[0] != '\0') {
      ASSERT_GE(out.size(), 3u) << c.name;
      EXPECT_EQ(std::string("F1 ") + c.word, HexOf(Bytes(out.end() - 3, out.end()))) << c.name;
    }
  }
  // The words of a repeat of 60000 bytes with its escape: the escape leads forward to the
  // byte behind the 0xF5, the 0xF5 back to the byte behind the 0xF6.
  Bytes stream = Hex("88 02 00 8A 00 00") + notes(30000) + Hex("89 00 00 FE 00 00");
  MdxWriterPtr writer = MemoryWriter();
  TranslateStream(writer.get(), ByteView(stream.data(), stream.size()), 0);
  const Bytes out = WrittenBytes(writer.get());
  ASSERT_EQ(3u + 3 + 60000 + 3 + 2, out.size());
  EXPECT_EQ("F4 EA 61", HexOf(Bytes(out.begin() + 3, out.begin() + 6)));  // 6 + 60000 - 3 - 2
  EXPECT_EQ("F5 15 9A", HexOf(Bytes(out.end() - 5, out.end() - 2)));      // 0 - 60006
}

TEST(ReadVarNum, SevenBitsPerByteHighGroupFirst) {
  const struct {
    const char* bytes;
    bool complete;
    uint32_t value;
    size_t length;
  } cases[] = {
      {"18", true, 24, 1},
      {"81 00", true, 128, 2},
      {"83 05", true, 389, 2},
      {"81 80 01", true, 128 * 128 + 1, 3},
      {"8F FF FF FF 7F", true, 0xFFFFFFFF, 5},
      {"FF FF FF FF FF 7F", true, 0xFFFFFFFF, 6},  // bits above 31 fall away
      {"81 02 03", true, 130, 2},
      {"81 80", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    Bytes bytes = Hex(c.bytes);
    size_t position = 0;
    uint32_t value = 0;
    EXPECT_EQ(c.complete, ReadVarNum(ByteView(bytes.data(), bytes.size()), &position, &value)) << c.bytes;
    if (c.complete) {
      EXPECT_EQ(c.value, value) << c.bytes;
      EXPECT_EQ(c.length, position) << c.bytes;
    }
  }
}

// The loop target is found by stepping over every command by its length before the
// translation starts; the track loops only when the target is a command the
// translation meets.
TEST(TranslateTrack, FindsTheLoopTargetByStepping) {
  const StreamCase cases[] = {
      {"3C 98 FE FF FB", "AD 17 F1 FF FB"},
      // The word leads inside the note (its second number): no command begins there.
      {"3C 00 83 05 81 00 FE FF FA", "AD 7F F7 7F F7 7F 04 F1 00"},
      // The second 0xE7, behind one of two bytes; the jump leads back over its six.
      {"E7 81 E7 01 02 03 04 05 FE FF F7", "EA 81 EA 01 02 03 04 05 F1 FF F7"},
      {"E7 01 02 03 04 05 E7 81 FE FF FB", "EA 01 02 03 04 05 EA 81 F1 FF FB"},
      // Behind a note of two numbers of two bytes each.
      {"3C 30 81 00 81 00 3C 98 FE FF FB", "FB CF AD 7F AD 17 F1 FF FB"},
      {"3C 98 FE 00 00", "AD 17 F1 00"},
      {"3C 98 82 FE FF FB", "AD 17 F1 00"},  // an error command: no loop
      {"3C 98", "AD 17 F1 00"},
      {"FE FF F0", "F1 00"},  // before the start of the image
  };
  ExpectTracks(std::begin(cases), std::end(cases));
}

// The walk that finds the loop point and the translation step over each command alike,
// whatever the operands: the loop word leads to the note behind the command, and the
// translation meets it. The walk reads eight bytes at a time where the file holds
// them and byte by byte near its end; both are tried.
TEST(TranslateTrack, EveryCommandIsSteppedOverAsTheLoopPointWalkSteppedOverIt) {
  const char* commands[] = {
      "3C 98", "3C 30 18 18", "3C 00 83 05 81 00", "3C 00 8F FF FF FF 7F 18",
      "3C 00 80 80 80 80 80 80 81 00 18",  // a number longer than eight bytes
      "80 18", "80 81 00", "80 81 80 01", "81 40 18", "81 40 83 05", "86", "88 02 00",
      "88 02 00 89 00 00", "88 02 00 8A 00 00", "8E", "A2 85", "A3 02", "A6 F1", "AC 10", "AE 00",
      "B0 12 34", "B8 00 64 30", "B8 00 64 81 80 00", "C0 00", "C0 81", "C1 02", "C1 81 00",
      "C2 00 64", "C4 05", "C4 05 C9 05", "C4 05 C9 06", "C4 81 00 C9 7F", "C5 01", "C6 0A",
      "C7 9C", "C9 00", "E0 07", "E5 1F", "E7 81", "E7 01 02 03 04 05", "E8 12 34", "EF 55",
      "F0 00 78", "FF",
  };
  for (const char* command : commands) {
    Bytes stream = Hex(command) + Hex("3C 98 FE FF FB");
    for (size_t padding : {0, 16}) {
      Bytes image = stream + Bytes(padding, 0x00);
      // A loop jump back over the note (and a portamento step ahead of it), not F1 00.
      std::string track = HexOf(TranslatedTrack(image));
      ASSERT_GE(track.size(), 14u) << command;
      EXPECT_EQ("AD 17 F1 FF", track.substr(track.size() - 14, 11)) << command << " + " << padding;
    }
  }
}

// Every row of the command table, built by its own layout (operand bytes 0x01, skipped
// bytes 0x00, one-byte numbers), is translated and stepped over: the note behind it is
// met as the loop target and the track ends with the jump back to it. (Inside an open repeat, so that the repeat
// end and escape are no repeat errors.)
TEST(TranslateTrack, EveryRowOfTheCommandTableIsTranslatedAndSteppedOver) {
  for (const MdcLayoutRow& row : kMdcCommandRows) {
    Bytes command = {row.code};
    command.insert(command.end(), row.operands, 0x01);
    command.insert(command.end(), row.skipped, 0x00);
    command.insert(command.end(), row.numbers, 0x05);
    const Bytes stream = Hex("88 02 00") + command + Hex("3C 98 FE FF FB");
    const Bytes track = TranslatedTrack(stream);
    // F1 and a backward word, not the F1 00 of a track that ended early.
    ASSERT_GE(track.size(), 3u) << row.name;
    EXPECT_EQ(0xF1, track[track.size() - 3]) << row.name << ": " << HexOf(track);
    EXPECT_GE(track[track.size() - 2], 0x80) << row.name << ": " << HexOf(track);
  }
}

// The command bytes of the MDC format that are no error commands; every other byte
// from 0x80 on stops the walk, and the track ends there.
TEST(CheckedMdcCommandLength, KnowsExactlyTheCommandsOfTheFormat) {
  const std::set<int> known = {0x80, 0x81, 0x86, 0x88, 0x89, 0x8A, 0x8E, 0xA2, 0xA3, 0xA6,
                               0xAC, 0xAE, 0xB0, 0xB8, 0xC0, 0xC1, 0xC2, 0xC4, 0xC5, 0xC6,
                               0xC7, 0xC9, 0xE0, 0xE5, 0xE7, 0xE8, 0xEF, 0xF0, 0xFF};
  for (int code = 0x80; code <= 0xFF; ++code) {
    if (code == kMdcEndMarker) continue;
    Bytes image = Bytes{static_cast<uint8_t>(code)} + Bytes(8, 0x01);
    size_t length = CheckedMdcCommandLength(ByteView(image.data(), image.size()), 0);
    EXPECT_EQ(known.count(code) != 0, length != 0) << std::hex << code;
    std::string track = HexOf(TranslatedTrack(image + Hex("FE 00 00")));
    if (known.count(code) == 0) {
      EXPECT_EQ("F1 00", track) << std::hex << code;
    }
  }
}

// The scan tells most lengths from the eight bytes at a command through masks made
// from the layout table; the checked walk reads the same table byte by byte. For every
// command byte, both rows (the second byte's bit 7) and every pattern of bit 7 in the
// seven bytes behind it (the ends of numbers), the two agree wherever the window
// tells; where it can't, the command is an error command, the end marker, or longer
// than the window. The low bits are varied too: the window must not look at them.
TEST(WindowMdcCommandLength, EqualsTheCheckedLengthForEveryCodeAndTail) {
  for (int code = 0; code < 256; ++code) {
    for (int tail = 0; tail < 128; ++tail) {
      for (uint8_t low : {0x00, 0x01, 0x7F}) {
        Bytes image(8 + 16, 0x00);  // numbers that reach past the window end behind it
        image[0] = static_cast<uint8_t>(code);
        for (int i = 1; i < 8; ++i) {
          image[i] = static_cast<uint8_t>(((tail >> (i - 1)) & 1 ? 0x80 : 0x00) | (low ^ i));
        }
        uint64_t window = 0;
        for (int i = 7; i >= 0; --i) window = window << 8 | image[i];
        const size_t windowed = WindowMdcCommandLength(window);
        const size_t checked = CheckedMdcCommandLength(ByteView(image.data(), image.size()), 0);
        if (windowed != 0) {
          ASSERT_EQ(checked, windowed) << std::hex << "code " << code << " tail " << tail;
        } else {
          ASSERT_TRUE(checked == 0 || checked > 8) << std::hex << "code " << code << " tail " << tail
                                                   << " checked " << checked;
        }
      }
    }
  }
}

TEST(ScanMdcStreams, ScansEachStreamAsOnItsOwn) {
  // Streams that end every way a walk can: a loop, no loop, an error command, a cut
  // command, a missing marker word, the end of the image; long and short.
  Bytes image = Hex("3C 98 FE FF FB") + Hex("80 18 82 3C 98") + Repeat(Hex("3C 30 18 18"), 40) +
                Hex("FE 00 00") + Hex("E7 01 02 FE 12") + Repeat(Hex("C4 05 C9 05 A3 01"), 30) +
                Hex("FE 00 05") + Hex("3C 30 81");
  const size_t streams[] = {0, 5, 10, 12, 170, 175, 177, 179, image.size() - 3, image.size() - 1,
                            image.size(), image.size() + 5, 0, 10};
  const int count = static_cast<int>(std::size(streams));
  MdcStreamScan together[std::size(streams)];
  ByteView view(image.data(), image.size());
  ScanMdcStreams(view, streams, together, count);
  for (int i = 0; i < count; ++i) {
    MdcStreamScan alone = ScanMdcStream(view, streams[i]);
    EXPECT_EQ(alone.stop, together[i].stop) << streams[i];
    EXPECT_EQ(alone.endMarker, together[i].endMarker) << streams[i];
    EXPECT_EQ(alone.endWord, together[i].endWord) << streams[i];
  }
  // What the walks found, for some of them.
  EXPECT_EQ(2u, together[0].stop);
  EXPECT_TRUE(together[0].endMarker);
  EXPECT_EQ(0xFFFBu, together[0].endWord);
  EXPECT_EQ(7u, together[1].stop);  // the error command 0x82
  EXPECT_FALSE(together[1].endMarker);
  EXPECT_EQ(170u, together[2].stop);  // behind forty notes
  EXPECT_TRUE(together[2].endMarker);
  EXPECT_EQ(image.size() - 3, together[8].stop);  // a note cut by the end of the image
  EXPECT_EQ(image.size(), together[11].stop);
}

}  // namespace
}  // namespace orvela::test
