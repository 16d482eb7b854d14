/*
 * Builds MDC songs in memory, translates them whole and compares the MDX with expected bytes, or
 * with the structure checker's verdict where the output is too varied to write out. The MDC
 * builder lays out each song, and some tests then overwrite header or table fields in the finished
 * bytes to reach states a well-formed song would not have. Expected results grow from the empty
 * song, whose table and end pairs stay the same while titles, names or voices are added around
 * them. Songs whose offsets or jumps do not fit their 16-bit words must come back as not written.
 */
#include <gtest/gtest.h>

#include <string>

#include "mdc_test_support.h"
#include "support/mdc_builder.h"
#include "support/mdx_checker.h"

namespace orvela::test {
namespace {

// The 72-byte MDX of a song with nothing in it.
std::string EmptyMdx(const std::string& head = "0D 0A 1A 00") {
  // Offsets count from the start of this table, not of the file. The table is 17 words, 0x22
  // bytes, so the first track starts at 0x22. Word 0 leads behind the 17 end pairs: 0x22 + 17 x 2
  // = 0x44. With a 4-byte head the file is 4 + 34 + 34 = 72 bytes.
  std::string table = "00 44";
  for (int i = 0; i < 16; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, " 00 %02X", 0x22 + 2 * i);
    table += word;
  }
  return head + " " + table + " " + HexOf(Repeat(Hex("F1 00"), 17));
}

MdcTrackEntry Track(uint8_t channel, const char* stream) { return {channel, Hex(stream)}; }

// An empty string from the checker means a sound structure. A song that was not written skips the
// check without failing, so callers look at written themselves. EXPECT is needed here because
// gtest's ASSERT macros cannot be used in a function that returns a value.
SongResult Checked(const Bytes& mdc) {
  SongResult r = TranslatedSong(mdc);
  if (r.written) {
    EXPECT_EQ("", CheckMdxStructure(r.mdx));
  }
  return r;
}

TEST(MdxSong, AnEmptySongIs72Bytes) {
  SongResult r = Checked(MdcFile(MdcSong()));
  ASSERT_TRUE(r.written);
  EXPECT_EQ(72u, r.mdx.size());
  EXPECT_EQ(EmptyMdx(), HexOf(r.mdx));
}

TEST(MdxSong, TitlesAndPdxNames) {
  auto withTitle = [](const Bytes& title) {
    MdcSong s;
    s.hasTitle = true;
    s.title = title;
    return MdcFile(s);
  };
  auto withName = [](const std::string& name) {
    MdcSong s;
    s.hasPdxName = true;
    s.pdxName = name;
    return MdcFile(s);
  };
  // Only an absent title gives the default 0D 0A; an empty one gives nothing ahead of the 1A. A
  // NUL ends the title, so 00 41 counts as empty too.
  const struct {
    const char* name;
    Bytes mdc;
    std::string head;
  } cases[] = {
      {"no title", MdcFile(MdcSong()), "0D 0A 1A 00"},
      {"title bytes", withTitle(Hex("41 42 43")), "41 42 43 1A 00"},
      {"empty title", withTitle({}), "1A 00"},
      {"title that starts with NUL", withTitle(Hex("00 41")), "1A 00"},
      {"title bytes pass through", withTitle(Hex("88 9F 0D 0A")), "88 9F 0D 0A 1A 00"},
      {"PDX name", withName("bank"), "0D 0A 1A 62 61 6E 6B 00"},
      {"empty PDX name", withName(""), "0D 0A 1A 00"},
  };
  for (const auto& c : cases) {
    SongResult r = Checked(c.mdc);
    ASSERT_TRUE(r.written) << c.name;
    EXPECT_EQ(EmptyMdx(c.head), HexOf(r.mdx)) << c.name;
  }
}

TEST(MdxSong, HeaderOffsetsPastTheEndCountAsAbsent) {
  Bytes plain = MdcFile(MdcSong());
  const struct {
    const char* name;
    size_t field;
    uint32_t value;
  } cases[] = {
      {"title", 20, 5000}, {"title at the very end", 20, 0},  // set below to the size
      {"PDX name", 28, 0xFFFFFFFF}, {"voices", 24, 70000}, {"track table", 16, 0x80000000},
  };
  for (const auto& c : cases) {
    Bytes mdc = plain;
    // An offset equal to the size points at the first byte behind the file, the smallest value
    // that must count as absent.
    PutBE32At(mdc, c.field, c.value != 0 ? c.value : static_cast<uint32_t>(mdc.size()));
    SongResult r = Checked(mdc);
    ASSERT_TRUE(r.written) << c.name;
    EXPECT_EQ(EmptyMdx(), HexOf(r.mdx)) << c.name;
  }
}

TEST(MdxSong, TitlesAndNamesThatRunToTheEndAreCutThere) {
  Bytes mdc = MdcFile(MdcSong()) + Hex("58 59 5A");
  Bytes title = mdc;
  PutBE32At(title, 20, static_cast<uint32_t>(mdc.size() - 3));
  EXPECT_EQ(EmptyMdx("58 59 5A 1A 00"), HexOf(Checked(title).mdx));
  Bytes name = mdc;
  PutBE32At(name, 28, static_cast<uint32_t>(mdc.size() - 2));
  EXPECT_EQ(EmptyMdx("0D 0A 1A 59 5A 00"), HexOf(Checked(name).mdx));
}

TEST(MdxSong, ChannelsBecomeTracks) {
  MdcSong s;
  // Channels 0 to 7 become tracks 0 to 7, and 16 to 23 become tracks 8 to 15, whatever the order
  // of the entries. Each entry has its own note, so the output shows which one was used: 3D gives
  // AE, while the second entry for channel 1 would give AF.
  s.tracks = {Track(1, "3D 98 FE 00 00"), Track(1, "3E 98 FE 00 00"), Track(8, "3F 98 FE 00 00"),
              Track(23, "40 98 FE 00 00"), Track(0, "3C 98 FE 00 00")};
  MdxStructure structure;
  SongResult r = TranslatedSong(MdcFile(s));
  ASSERT_TRUE(r.written);
  ASSERT_EQ("", CheckMdxStructure(r.mdx, &structure));
  auto track = [&](int i) {
    const MdxTrackSpan& t = structure.tracks[i];
    return HexOf(Bytes(r.mdx.begin() + t.start, r.mdx.begin() + t.end));
  };
  EXPECT_EQ("AD 17 F1 00", track(0));
  EXPECT_EQ("AE 17 F1 00", track(1)) << "the first entry of a channel is used";
  EXPECT_EQ("B1 17 F1 00", track(15));
  for (int i = 2; i < 15; ++i) EXPECT_EQ("F1 00", track(i)) << "channel 8 has no track: " << i;
}

TEST(MdxSong, OnlyChannel16GivesTrack8ItsE8) {
  MdcSong s;
  s.tracks = {Track(16, "3C 98 FE 00 00")};
  SongResult r = Checked(MdcFile(s));
  ASSERT_TRUE(r.written);
  std::string expected = "0D 0A 1A 00 00 47";
  int offset = 0x22;
  for (int i = 0; i < 16; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, " 00 %02X", offset);
    expected += word;
    // The E8 and the note make track 8 five bytes instead of two: it starts at 0x32 and track 9 at
    // 0x37. Word 0 moves by the same three bytes, from 0x44 to 0x47.
    offset += i == 8 ? 5 : 2;
  }
  expected += " " + HexOf(Repeat(Hex("F1 00"), 8)) + " E8 AD 17 F1 00 " +
              HexOf(Repeat(Hex("F1 00"), 8));
  EXPECT_EQ(expected, HexOf(r.mdx));

  // Its stream may even lie past the end of the file: the E8 stays, the track ends.
  Bytes far = MdcFile(s);
  MdcFileLayout layout;
  MdcFile(s, &layout);
  // The table opens with a two-byte count, so the first entry's stream offset lies at + 2.
  PutBE32At(far, layout.trackTable + 2, 0x7FFFFFF0);
  SongResult cut = Checked(far);
  ASSERT_TRUE(cut.written);
  EXPECT_NE(std::string::npos, HexOf(cut.mdx).find("F1 00 E8 F1 00 F1 00"));
}

TEST(MdxSong, TrackEntriesOutsideTheFileAreNotRead) {
  MdcSong s;
  s.tracks = {Track(0, "3C 98 FE 00 00")};
  MdcFileLayout layout;
  Bytes mdc = MdcFile(s, &layout);
  PutBE16At(mdc, layout.trackTable, 5000);  // claims entries far behind the end
  mdc[layout.trackTable + 2 + 5] = 3;       // the one real entry now is channel 3
  SongResult r = Checked(mdc);
  ASSERT_TRUE(r.written);
  MdxStructure st;
  ASSERT_EQ("", CheckMdxStructure(r.mdx, &st));
  EXPECT_EQ("AD 17 F1 00", HexOf(Bytes(r.mdx.begin() + st.tracks[3].start,
                                       r.mdx.begin() + st.tracks[3].end)));
}

TEST(MdxSong, VoicesFollowTheClosingPair) {
  MdcSong s;
  s.hasVoices = true;
  MdcVoiceEntry a;
  a.high = 1;
  a.low = 5;
  a.parameters.assign(26, 0xA1);
  // The number is high x 128 + low, cut to a byte: 1 x 128 + 5 is 0x85, and 2 x 128 + 5 = 261
  // wraps to 0x05.
  MdcVoiceEntry b = a;
  b.high = 2;
  s.voices = {a, b};
  SongResult r = Checked(MdcFile(s));
  ASSERT_TRUE(r.written);
  EXPECT_EQ(EmptyMdx() + " 85 " + HexOf(Bytes(26, 0xA1)) + " 05 " + HexOf(Bytes(26, 0xA1)),
            HexOf(r.mdx));

  s.voiceCount = 3;
  s.voiceBlockLength = 6 + 30;  // ends before the second entry
  SongResult shortBlock = Checked(MdcFile(s));
  EXPECT_EQ(EmptyMdx() + " 85 " + HexOf(Bytes(26, 0xA1)), HexOf(shortBlock.mdx));
}

TEST(MdxSong, ASongBeyondTheReachOf16BitOffsetsFails) {
  // One note of 2^24 steps would be 196608 bytes of tied pieces.
  MdcSong huge;
  huge.tracks = {{0, MdcStream().Note(60, 0, 1u << 24, 1u << 24).End().bytes()}};
  EXPECT_FALSE(TranslatedSong(MdcFile(huge)).written);

  // Sixteen tracks of 4500 bytes each are 72000 bytes: track offsets fit up to the
  // last ones, word 0 does not.
  MdcSong wide;
  for (uint8_t channel : {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23}) {
    wide.tracks.push_back({channel, MdcStream().Raw(Repeat(Hex("3C 81"), 2250)).End().bytes()});
  }
  EXPECT_FALSE(TranslatedSong(MdcFile(wide)).written);
  // Each track is 4500 bytes and its F1 00. Word 0 becomes 34 + 14 x 4502 + 1 for the E8 + 3 x 2
  // for two empty tracks and the closing pair = 63069, below 65536.
  wide.tracks.resize(14);  // 63000 bytes: fits
  EXPECT_TRUE(Checked(MdcFile(wide)).written);

  // A loop back over 34000 bytes: the driver counts its word back, so it fits. One
  // over 65281 bytes would need a word of 0x00FF, which reads as the end of the track.
  MdcSong looped;
  looped.tracks = {{0, MdcStream().Raw(Repeat(Hex("3C 81"), 17000)).EndLoopingTo(0).bytes()}};
  SongResult loop = Checked(MdcFile(looped));
  ASSERT_TRUE(loop.written);
  MdxStructure st;
  ASSERT_EQ("", CheckMdxStructure(loop.mdx, &st));
  EXPECT_TRUE(st.tracks[0].loops);
  EXPECT_EQ(st.tracks[0].start, st.tracks[0].loopTarget);
  // The track is 65278 bytes of notes and a three-byte jump, so word 0 would be 34 + 65281 + 15 x
  // 2 + 2 = 65347 and still fit. The loop word alone makes this song fail.
  looped.tracks = {{0, MdcStream().Raw(Repeat(Hex("3C 81"), 32639)).EndLoopingTo(0).bytes()}};
  EXPECT_FALSE(TranslatedSong(MdcFile(looped)).written);
}

TEST(MdxSong, GeneratedSongsPassTheStructureCheck) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    MdcSongShape shape;
    shape.commandsPerChannel = 20 + seed * 5;
    shape.pdxName = seed % 2 ? "bank" : "";
    SongResult r = TranslatedSong(GenerateMdcSong(seed, shape));
    ASSERT_TRUE(r.written) << seed;
    MdxStructure st;
    ASSERT_EQ("", CheckMdxStructure(r.mdx, &st)) << seed;
    for (const MdxTrackSpan& t : st.tracks) EXPECT_TRUE(t.loops) << seed;
    EXPECT_EQ(4u, st.voiceCount);
  }
}

TEST(MdxSong, ShapedInputsAreAcceptedAndPassTheStructureCheck) {
  uint32_t state = 12345;
  int written = 0;
  for (int round = 0; round < 300; ++round) {
    Bytes noise(64 + round * 7);
    for (uint8_t& b : noise) {
      // The state runs on from round to round, so the inputs differ but repeat on every run. The
      // top byte is taken because the low bits of such a generator have short periods.
      state = state * 1103515245 + 12345;
      b = static_cast<uint8_t>(state >> 24);
    }
    Bytes mdc = MdcShapedInput(noise.data(), noise.size());
    SongResult r = TranslatedSong(mdc);
    if (!r.written) continue;
    ++written;
    ASSERT_EQ("", CheckMdxStructure(r.mdx)) << "round " << round;
  }
  // Rounds that write nothing are skipped above; without this floor the test could pass having
  // checked no song.
  EXPECT_GT(written, 200);
}

}  // namespace
}  // namespace orvela::test
