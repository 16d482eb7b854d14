#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mdc/mdx_writer.h"
#include "mdc/voices.h"
#include "mdc_test_support.h"
#include "support/mdc_builder.h"
#include "support/prepare_fixtures.h"

namespace orvela::test {
namespace {

// A pattern that tells every byte from its neighbours.
Bytes Numbered(size_t count, uint8_t first = 1) {
  Bytes bytes(count);
  // Neighbours differ by 7 or 8. Without i >> 8 the pattern would repeat after 256 bytes; with it
  // byte 0 is 1 and byte 256 is 1 + 1792 + 1, which is 2 in a byte, so a block copied from the
  // wrong place shows.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i * 7 + (i >> 8));
  return bytes;
}

TEST(MdxWriter, PutsEveryByteInOrderWhateverTheRoomItStartedWith) {
  // Single bytes, short sequences and blocks of every size, well past the first room.
  MdxWriterPtr writer = MemoryWriter();
  Bytes expected;
  // Must cover the sum of the counts below, 183197.
  Bytes pattern = Numbered(200000);
  size_t from = 0;
  // The counts 1, 2 and 3 pick the functions for single bytes and short sequences; the others go
  // to PutBlock. The zeros put an empty block into a fresh writer and again between two large
  // blocks.
  for (size_t count : {0, 1, 2, 3, 4095, 4096, 5000, 70000, 0, 100000}) {
    if (count == 1) {
      PutByte(writer.get(), 0x100 | pattern[from]);  // the low 8 bits only
    } else if (count == 2) {
      Put2(writer.get(), pattern[from], pattern[from + 1]);
    } else if (count == 3) {
      Put3(writer.get(), pattern[from], pattern[from + 1], pattern[from + 2]);
    } else {
      PutBlock(writer.get(), pattern.data() + from, count);
    }
    expected.insert(expected.end(), pattern.begin() + from, pattern.begin() + from + count);
    from += count;
    ASSERT_EQ(static_cast<int64_t>(expected.size()), writer->total) << count;
  }
  EXPECT_TRUE(expected == WrittenBytes(writer.get()));
  EXPECT_FALSE(writer->failed);

  // The file's bytes are exactly what was put, not the room behind them.
  Bytes taken = TakeMdxBytes(writer.get());
  EXPECT_TRUE(expected == taken);
  // Taking the bytes also leaves the writer empty, so the comparison needs the copy in expected.
  EXPECT_EQ(0, writer->total);
}

TEST(MdxWriter, WordsAreHighByteFirstAndNegativeOnesTwosComplement) {
  MdxWriterPtr writer = MemoryWriter();
  PutBE16(writer.get(), 0x1234);
  PutBE16(writer.get(), -5);
  PutBE16(writer.get(), 0x12345);  // the low 16 bits
  EXPECT_EQ("12 34 FF FB 23 45", HexOf(WrittenBytes(writer.get())));
}

// The driver reads an escape's word as a distance forward and the words of a repeat end
// and a loop as distances back, 0x10000 - w bytes, whatever their top bit; a loop word
// with the high byte 0x00 would read as the end of the track.
TEST(MdxWriter, JumpsTheirWordCannotTellMarkTheWriter) {
  const struct {
    MdxJump kind;
    int64_t distance;
    bool fits;
  } cases[] = {
      {MdxJump::Escape, 1, true},          {MdxJump::Escape, 32768, true},
      {MdxJump::Escape, 0xFFFF, true},     {MdxJump::Escape, 0x10000, false},
      {MdxJump::Escape, -1, false},        {MdxJump::RepeatEnd, -5, true},
      {MdxJump::RepeatEnd, -32769, true},  {MdxJump::RepeatEnd, -0x10000, true},
      {MdxJump::RepeatEnd, -0x10001, false}, {MdxJump::RepeatEnd, 0, false},
      {MdxJump::Loop, -3, true},           {MdxJump::Loop, -32769, true},
      {MdxJump::Loop, -0xFF00, true},      {MdxJump::Loop, -0xFF01, false},
      {MdxJump::Loop, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.fits, JumpFits(c.kind, c.distance)) << int(c.kind) << " " << c.distance;
    if (c.kind == MdxJump::Escape) continue;  // escapes are patched, not put
    MdxWriterPtr writer = MemoryWriter();
    PutJump(writer.get(), c.kind, c.distance);
    EXPECT_EQ(!c.fits, writer->tooFar) << int(c.kind) << " " << c.distance;
    if (c.fits) {
      const Bytes word = {static_cast<uint8_t>(c.distance >> 8), static_cast<uint8_t>(c.distance)};
      EXPECT_EQ(HexOf(word), HexOf(WrittenBytes(writer.get()))) << c.distance;
    }
  }
}

TEST(MdxWriter, PatchesChangeBytesAlreadyPutAndNothingBeyondThem) {
  MdxWriterPtr writer = MemoryWriter();
  Bytes filler(10, 0x00);
  PutBlock(writer.get(), filler.data(), filler.size());
  const uint8_t word[2] = {0xAB, 0xCD};
  PatchMdxWriter(writer.get(), 4, word, 2);
  // A patch made before the room grows survives the growth.
  Bytes more(100000, 0x00);
  PutBlock(writer.get(), more.data(), more.size());
  // 10 + 100000 bytes have been put, so the word covers positions 100008 and 100009, the last that
  // may be changed.
  PatchMdxWriter(writer.get(), 100008, word, 2);  // the last two bytes
  EXPECT_FALSE(writer->failed);
  Bytes all = WrittenBytes(writer.get());
  ASSERT_EQ(100010u, all.size());
  EXPECT_EQ("00 AB CD 00", HexOf(Bytes(all.begin() + 3, all.begin() + 7)));
  EXPECT_EQ("00 AB CD", HexOf(Bytes(all.end() - 3, all.end())));

  const struct {
    const char* name;
    int64_t position;
  } refused[] = {{"one byte past what was put", 9999}, {"far behind it", 20000}, {"before the start", -1}};
  // The first case overlaps the end: of 10000 bytes the last is at 9999, and a two-byte patch
  // there would also need 10000. It must be refused whole, without changing the one byte that
  // exists.
  for (const auto& r : refused) {
    MdxWriterPtr w = MemoryWriter();
    PutBlock(w.get(), more.data(), 10000);
    PatchMdxWriter(w.get(), r.position, word, 2);
    EXPECT_TRUE(w->failed) << r.name;
    EXPECT_TRUE(PastReach(w.get())) << r.name << ": the translation stops";
    EXPECT_TRUE(WrittenBytes(w.get()) == Bytes(10000, 0x00)) << r.name << ": nothing changed";
  }
}

TEST(MdxWriter, RoomThatCannotBeHadFailsTheWriterInsteadOfThrowing) {
  MdxWriterPtr writer = MemoryWriter();
  PutByte(writer.get(), 0x11);
  // More than half of what size_t can express, so no allocation can succeed; doubling it would
  // wrap to 0. The byte put before must survive the failure.
  EXPECT_EQ(nullptr, MdxRoom(writer.get(), SIZE_MAX / 2 + 1));
  EXPECT_TRUE(writer->failed);
  EXPECT_TRUE(PastReach(writer.get())) << "the translation stops";
  EXPECT_EQ("11", HexOf(WrittenBytes(writer.get())));
}

struct VoiceCase {
  const char* name;
  MdcSong song;
  std::string expected;  // the records written
};

// The default length of 30 covers the 26 parameter bytes and 4 more. The parameters stay 26 bytes
// whatever entryLength claims, so a case can give a length that disagrees with them.
MdcVoiceEntry Voice(uint8_t high, uint8_t low, uint8_t fill, uint16_t entryLength = 30) {
  MdcVoiceEntry v;
  v.high = high;
  v.low = low;
  v.parameters.assign(26, fill);
  v.entryLength = entryLength;
  return v;
}

// A written record is 27 bytes: the number and the 26 parameters, without the rest of the entry.
std::string Record(uint8_t number, uint8_t fill) { return HexOf(Bytes{number} + Bytes(26, fill)); }

TEST(CopyVoices, WritesNumberAndParametersOfEachEntryTheBlockHolds) {
  // The -1 defaults are not real values: cases that leave them expect the entries to be found as
  // listed. Other values make the block claim more or less than it holds.
  auto song = [](std::vector<MdcVoiceEntry> voices, int count = -1, int64_t length = -1) {
    MdcSong s;
    s.hasVoices = true;
    s.voices = voices;
    s.voiceCount = count;
    s.voiceBlockLength = length;
    return s;
  };
  // Count and length both limit the copy, whichever ends first. An entry's own length gives the
  // distance to the next, so 34 skips 4 bytes of padding, while 0 would lead back to the same
  // entry and therefore ends the list.
  const VoiceCase cases[] = {
      {"number is high x 128 + low, mod 256", song({Voice(0x01, 0x05, 0xA1), Voice(0x02, 0x05, 0xB2)}),
       Record(0x85, 0xA1) + " " + Record(0x05, 0xB2)},
      {"count 3, but the length ends before the second entry",
       song({Voice(0, 1, 0x11), Voice(0, 2, 0x22), Voice(0, 3, 0x33)}, 3, 6 + 30),
       Record(1, 0x11)},
      {"count smaller than the entries", song({Voice(0, 1, 0x11), Voice(0, 2, 0x22)}, 1),
       Record(1, 0x11)},
      {"entry length steps over padding", song({Voice(0, 1, 0x11, 34), Voice(0, 2, 0x22)}),
       Record(1, 0x11) + " " + Record(2, 0x22)},
      {"an entry of length 0 is the last", song({Voice(0, 1, 0x11, 0), Voice(0, 2, 0x22)}),
       Record(1, 0x11)},
      {"no entries", song({}), ""},
  };
  for (const auto& c : cases) {
    MdcFileLayout layout;
    Bytes file = MdcFile(c.song, &layout);
    MdxWriterPtr writer = MemoryWriter();
    // The copier gets the whole file and the block's position in it, so it can check reads against
    // the file's end as well as the block's length.
    CopyVoices(writer.get(), ByteView(file.data(), file.size()), layout.voices);
    EXPECT_EQ(c.expected, HexOf(WrittenBytes(writer.get()))) << c.name;
  }
}

TEST(CopyVoices, ReadsNothingOutsideTheFile) {
  MdcSong s;
  s.hasVoices = true;
  s.voices = {Voice(0, 1, 0x11), Voice(0, 2, 0x22)};
  MdcFileLayout layout;
  Bytes file = MdcFile(s, &layout);
  // The second entry is cut by the end of the file; the block's length still claims it.
  file.resize(file.size() - 1);
  MdxWriterPtr writer = MemoryWriter();
  CopyVoices(writer.get(), ByteView(file.data(), file.size()), layout.voices);
  // The second entry still has 25 of its 26 parameters, yet nothing of it is written: a record
  // comes out whole or not at all.
  EXPECT_EQ(Record(1, 0x11), HexOf(WrittenBytes(writer.get())));

  // A block header that does not fit the file, or a block behind it: no voices.
  for (size_t block : {file.size() - 3, file.size(), file.size() + 100}) {
    // With 3 bytes left, the 6-byte block header is cut; at the file's size or beyond there is
    // nothing to read.
    MdxWriterPtr none = MemoryWriter();
    CopyVoices(none.get(), ByteView(file.data(), file.size()), block);
    EXPECT_EQ(0, none->total) << block;
  }
}

}  // namespace
}  // namespace orvela::test
