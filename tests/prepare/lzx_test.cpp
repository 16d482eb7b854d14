/*
 * Checks the LZX decoder, its size reader and the test-side encoder against bytes laid out by hand
 * and against generated data. A test builds a packed image, either by wrapping a raw stream with
 * LzxImage or by packing data with LzxEncode, and passes it to a Decode helper, which runs
 * LzxDecode on a guarded buffer and returns the output for comparison. The hand-made streams pin
 * the format itself, which round trips cannot do: an encoder and a decoder sharing one mistake
 * would still agree. The tests share no changing state, and random input starts from fixed seeds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/lzx.h"
#include "support/fixture_random.h"
#include "support/lzx_encoder.h"
#include "support/prepare_fixtures.h"

namespace orvela {
namespace {

using test::Bytes;
using test::LzxImage;
using test::LzxStreamWriter;

constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xCC;

// Decodes into a buffer filled with guard bytes that reaches kGuard bytes past outSize;
// fails the test when any byte behind outSize was touched.
Bytes Decode(const Bytes& image, uint32_t outSize) {
  // The fill is not zero, so zeros in a result were put there by LzxDecode; the damaged-image
  // cases depend on this. The extra bytes also keep data() pointing at real storage when outSize
  // is 0.
  Bytes buffer(outSize + kGuard, kGuardByte);
  LzxDecode(ByteView(image.data(), image.size()), buffer.data(), outSize);
  for (size_t i = outSize; i < buffer.size(); ++i) {
    EXPECT_EQ(kGuardByte, buffer[i]) << "written past the output at " << i;
  }
  buffer.resize(outSize);
  return buffer;
}

// Takes the output size from the header as LzxUnpackedSize reads it. An image it does not accept
// as packed counts as 0 bytes and gives an empty result, which a test expecting data then sees as
// a mismatch.
Bytes Decode(const Bytes& image) {
  return Decode(image, LzxUnpackedSize(ByteView(image.data(), image.size())));
}

Bytes Repeat(const std::string& text, size_t times) {
  Bytes out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), text.begin(), text.end());
  return out;
}

// CD is 1, 1, 0011, 01 from the top bit: the literals 41 and 42, a short match whose length bits
// 11 mean 5, and the start of the end code. Offset byte FE is distance 256 - 254 = 2, so "AB"
// grows by "ABABA" to seven bytes. The three zeros are the end code's H, L and E.
const Bytes kExampleStream = {0xCD, 0x41, 0x42, 0xFE, 0x00, 0x00, 0x00};

TEST(LzxDecode, UnpacksTheSevenByteExampleBehindEitherFirstMarkerOffset) {
  for (size_t marker : {size_t{38}, size_t{40}}) {
    Bytes image = LzxImage(kExampleStream, 7, marker);
    EXPECT_EQ(7u, LzxUnpackedSize(ByteView(image.data(), image.size())));
    EXPECT_EQ(test::BytesOf("ABABABA"), Decode(image)) << "marker at " << marker;
  }
}

TEST(LzxDecode, PassesOverMarkersAtOddOffsetsAndBelow38) {
  const uint8_t marker[] = {0x7F, 0xFF, 0xFF, 0x4C};
  // Decoys at even offsets below 38 and at odd ones from 38 on; the real one at 48.
  for (size_t decoy : {size_t{22}, size_t{30}, size_t{34}, size_t{39}, size_t{41}, size_t{43}}) {
    // The highest decoy, at 43, covers bytes 43 to 46, so none overlaps the real marker at 48.
    // Accepting a decoy would make the decoder read its flags from the wrong byte.
    Bytes image = LzxImage(kExampleStream, 7, 48);
    std::memcpy(&image[decoy], marker, 4);
    EXPECT_EQ(test::BytesOf("ABABABA"), Decode(image)) << "decoy at " << decoy;
  }
}

// The length of expected is also the size the image announces, so it decides how much room the
// decoder gets.
struct ItemCase {
  const char* name;
  Bytes stream;  // exactly as the flag and data bytes stand
  Bytes expected;
};

TEST(LzxDecode, ItemFormsAndTheirExtremes) {
  // One literal and a 256-byte match make 257 bytes; "ab" below grows by 256 in the same way, to
  // 258.
  Bytes run256(257, 'q');
  Bytes ab256 = test::BytesOf("ab");
  for (int i = 0; i < 256; ++i) ab256.push_back(i % 2 ? 'b' : 'a');
  Bytes far = test::BytesOf("xyz");
  far.resize(8192, '.');
  far.insert(far.end(), {'x', 'y', 'z'});
  Bytes farStream;  // "xyz", 8189 dots by long matches of distance 1, then distance 8192
  {
    LzxStreamWriter w;
    w.Literal('x');
    w.Literal('y');
    w.Literal('z');
    w.Literal('.');
    size_t have = 4;
    // From 4 bytes, 8188 remain: 31 matches of 256 make 7936, and a last one of 252 reaches 8192.
    // A single remaining byte could not be written this way, because length byte 1 already means
    // two bytes and 0 is the end code.
    while (have < 8192) {
      unsigned n = static_cast<unsigned>(8192 - have < 256 ? 8192 - have : 256);
      if (n < 2) break;
      w.LongMatchWithLengthByte(n, 1);
      have += n;
    }
    // This match is written by hand so that the case fixes its raw bytes without relying on
    // LongMatch. With 8192 bytes already out, the distance reaches back exactly to the first one,
    // 'x'.
    w.Bit(false);
    w.Bit(true);
    w.Byte(0x00);  // H = 00, L = 01: distance 8192, length 3
    w.Byte(0x01);
    w.End();
    farStream = w.Stream();
  }
  // In a long match the upper 13 bits of H and L hold 8192 minus the distance, the low three the
  // length less 2. FF F0 has 1FFE (8190) on top, so distance 2, and low bits of 0 call for E, the
  // length less 1. E = 00 ends the stream even when H and L are not zero, as 12 30 00 in the last
  // case shows.
  const ItemCase cases[] = {
      // 1 'x' | 0 0 1 1 o=FF (short, length 5, distance 1) | 0 1 end
      {"distance 1 repeats the last byte", {0x9A, 'x', 0xFF, 0x00, 0x00, 0x00}, Bytes(6, 'x')},
      // 1 a | 1 b | 0 1 H=FF L=F0 E (distance 2) | 0 1 end: repeats "ab"
      {"E = FF copies 256 bytes", {0xD4, 'a', 'b', 0xFF, 0xF0, 0xFF, 0x00, 0x00, 0x00},
       ab256},
      {"E = 01 copies 2 bytes", {0xD4, 'a', 'b', 0xFF, 0xF0, 0x01, 0x00, 0x00, 0x00},
       test::BytesOf("abab")},
      {"H = FF, L = F8, E = FF repeats the last byte 256 times",
       {0xA8, 'q', 0xFF, 0xF8, 0xFF, 0x00, 0x00, 0x00}, run256},
      {"H = FF, L = F9 is distance 1, length 3", {0xA8, 'k', 0xFF, 0xF9, 0x00, 0x00, 0x00},
       test::BytesOf("kkkk")},
      {"H = 00, L = 01 is distance 8192, length 3", farStream, far},
      // FE: seven literals, then the match's first bit; the next flag byte 68 stands
      // between that bit and the rest of the match (0 1 1), ahead of its offset byte.
      {"flag byte inside an item",
       {0xFE, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 0x68, 0xFF, 0x00, 0x00, 0x00},
       test::BytesOf("abcdefgggggg")},
      {"end code right away", {0x40, 0x12, 0x30, 0x00}, {}},
  };
  for (const auto& c : cases) {
    Bytes image = LzxImage(c.stream, static_cast<uint32_t>(c.expected.size()));
    EXPECT_EQ(c.expected, Decode(image)) << c.name;
  }
}

TEST(LzxStreamWriter, WritesTheItemsExactlyAsTheFormatLaysThemOut) {
  LzxStreamWriter w;
  for (char c : std::string("abcdefg")) w.Literal(static_cast<uint8_t>(c));
  w.ShortMatch(5, 1);
  w.End();
  EXPECT_EQ((Bytes{0xFE, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 0x68, 0xFF, 0x00, 0x00, 0x00}),
            w.Stream());
  // The one counted is 68, which had to be opened after the short match's first bit filled FE.
  EXPECT_EQ(1u, w.FlagBytesInsideItems());

  // One stream takes the forms to their limits: offset byte 00 is distance 256 in a short match,
  // and H = 00, L = 01 is 8192 in a long one.
  LzxStreamWriter forms;
  forms.Literal('k');
  forms.LongMatch(3, 1);
  forms.LongMatchWithLengthByte(256, 1);
  forms.LongMatch(3, 8192);
  forms.ShortMatch(2, 256);
  forms.End();
  // Flag AA (1, 01, 01, 01, and the short match's first 0), the data so far, then the
  // second flag byte 08 (the short match's 000, the end code's 01) ahead of o = 00.
  EXPECT_EQ((Bytes{0xAA, 'k', 0xFF, 0xF9, 0xFF, 0xF8, 0xFF, 0x00, 0x01, 0x08, 0x00, 0x00,
                   0x00, 0x00}),
            forms.Stream());
}

TEST(LzxUnpackedSize, ZeroMeansNotPacked) {
  Bytes packed = LzxImage(kExampleStream, 7);
  Bytes noTag = packed;
  noTag[7] = 'x';
  Bytes sizeZero = LzxImage(kExampleStream, 0);
  // 22 bytes are enough for the size to be read, and 22 * 256 = 5632 still allows the announced 7.
  // One byte fewer gives 0.
  Bytes header(packed.begin(), packed.begin() + 22);
  Bytes shortHeader(packed.begin(), packed.begin() + 21);
  // A header announcing more than 256 bytes for every byte of the image is damaged.
  Bytes boundary = LzxImage(kExampleStream, 0);
  // The image is built once just to learn its length, which the announced size does not change.
  // For 49 bytes the bound would be 49 * 256 = 12544, with 12545 already refused.
  uint32_t most = static_cast<uint32_t>(boundary.size() * 256);
  Bytes atBound = LzxImage(kExampleStream, most);
  Bytes pastBound = LzxImage(kExampleStream, most + 1);
  Bytes gigabyte = LzxImage(kExampleStream, 0x40000000u);
  struct Case {
    const char* name;
    // A reference, so a row has to name a vector that outlives the table, as the ones above do.
    const Bytes& image;
    uint32_t expected;
  };
  const Case cases[] = {
      {"packed", packed, 7},
      {"no tag", noTag, 0},
      {"size 0", sizeZero, 0},
      {"just the header", header, 7},
      {"shorter than the header", shortHeader, 0},
      {"256 bytes per image byte", atBound, most},
      {"more than that", pastBound, 0},
      {"a gigabyte from a few bytes", gigabyte, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, LzxUnpackedSize(ByteView(c.image.data(), c.image.size()))) << c.name;
  }
  EXPECT_EQ(0u, LzxUnpackedSize(ByteView()));
}

TEST(LzxDecode, DamagedImagesStayInBoundsAndLeaveZeros) {
  LzxStreamWriter tooMuch;
  for (char c : std::string("abcdef")) tooMuch.Literal(static_cast<uint8_t>(c));
  tooMuch.End();
  LzxStreamWriter matchTooLong;
  matchTooLong.Literal('a');
  matchTooLong.ShortMatch(5, 1);
  matchTooLong.End();
  // With one byte out, distance 2 points before the output. The 'b' behind the match shows that
  // decoding stops there: if the match were just passed over, 'b' would appear in the result.
  LzxStreamWriter beforeStart;
  beforeStart.Literal('a');
  beforeStart.ShortMatch(2, 2);
  beforeStart.Literal('b');
  beforeStart.End();
  LzxStreamWriter longBeforeStart;
  longBeforeStart.Literal('a');
  longBeforeStart.LongMatch(3, 8192);
  longBeforeStart.End();
  LzxStreamWriter noEnd;
  noEnd.Literal('a');
  noEnd.Literal('b');
  // Copies "aba" from "ab", which makes five bytes; the other three of the eight must read as
  // zero.
  noEnd.ShortMatch(3, 2);
  Bytes cutInMatch = noEnd.Stream();
  cutInMatch.pop_back();  // the match's offset byte is missing

  Bytes noMarker = LzxImage(kExampleStream, 7);
  noMarker[38] = 0;
  Bytes markerOnly = LzxImage({}, 7);
  Bytes markerCut = LzxImage({}, 7);
  markerCut.pop_back();
  // The bits 0 0 0 0 open a short match of length 2, but its offset byte is absent, so nothing is
  // copied.
  Bytes flagOnly = LzxImage({0x00}, 7);
  struct Case {
    const char* name;
    Bytes image;
    uint32_t outSize;
    Bytes expected;
  };
  const Case cases[] = {
      {"more items than the output holds", LzxImage(tooMuch.Stream(), 3), 3, test::BytesOf("abc")},
      {"a match past the output's end", LzxImage(matchTooLong.Stream(), 3), 3, Bytes(3, 'a')},
      {"a distance before the first byte", LzxImage(beforeStart.Stream(), 4), 4,
       {'a', 0, 0, 0}},
      {"a long distance before the first byte", LzxImage(longBeforeStart.Stream(), 4), 4,
       {'a', 0, 0, 0}},
      {"a stream without its end code", LzxImage(noEnd.Stream(), 8), 8,
       {'a', 'b', 'a', 'b', 'a', 0, 0, 0}},
      {"a stream cut inside a match", LzxImage(cutInMatch, 5), 5, {'a', 'b', 0, 0, 0}},
      {"no marker", noMarker, 7, Bytes(7, 0)},
      {"nothing behind the marker", markerOnly, 7, Bytes(7, 0)},
      {"the image ends inside the marker", markerCut, 7, Bytes(7, 0)},
      {"a flag byte and no more", flagOnly, 7, Bytes(7, 0)},
      {"an output smaller than announced", LzxImage(kExampleStream, 7), 4,
       test::BytesOf("ABAB")},
      {"no output at all", LzxImage(kExampleStream, 7), 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, Decode(c.image, c.outSize)) << c.name;
  }
}

TEST(LzxDecode, ArbitraryStreamsNeverLeaveTheirBuffers) {
  test::FixtureRandom random(12345);
  for (int round = 0; round < 300; ++round) {
    Bytes stream(random.Next() % 200);
    for (auto& b : stream) b = static_cast<uint8_t>(random.Next());
    uint32_t outSize = random.Next() % 3000;
    // The cut below removes at most stream.size() bytes, so header and marker stay whole and the
    // decoder gets as far as the stream.
    Bytes image = LzxImage(stream, outSize);
    // Sliced at random, so the stream may also end anywhere inside an item.
    image.resize(image.size() - random.Next() % (stream.size() + 1));
    // The result is dropped because the check is the guard scan inside Decode.
    Decode(image, outSize);
  }
}

struct RoundTrip {
  const char* name;
  Bytes data;
};

TEST(LzxEncoder, RoundTripsThroughTheDecoder) {
  Bytes random(50000);
  uint32_t state = 99;
  for (auto& b : random) {
    // Unsigned arithmetic wraps at 32 bits, so the bytes are the same on each run. They come from
    // bits 16 to 23 because the lowest bits of such a generator repeat after short periods.
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(state >> 16);
  }
  Bytes farRepeat = random;
  // Cut to 7000 bytes and then extended from random, not from itself, since a vector may not
  // insert its own range. A distance of 7000 is within a long match's reach of 8192.
  farRepeat.resize(7000);
  farRepeat.insert(farRepeat.end(), random.begin(), random.begin() + 3000);  // distance 7000
  Bytes text = Repeat("Tempo 120; @1 v12 o4 l8 cdefgab>c<; [ccgg aag4 ffee ddc4]2\r\n", 400);
  const RoundTrip cases[] = {
      {"empty", {}},
      {"one byte", {0x5A}},
      {"two equal bytes", {7, 7}},
      {"one long run", Bytes(100000, 0)},
      {"random bytes", random},
      {"a repeat 7000 back", farRepeat},
      {"text", text},
      {"an MDX body", test::MdxBody(60000, 3)},
      {"a PDX bank", test::PdxBank(20, 3000, 4)},
  };
  for (const auto& c : cases) {
    test::LzxEncodeStats stats;
    Bytes image = test::LzxEncode(c.data, {}, &stats);
    ASSERT_EQ(c.data.size(), LzxUnpackedSize(ByteView(image.data(), image.size()))) << c.name;
    EXPECT_EQ(c.data, Decode(image)) << c.name;
  }
  // Structured data needs every item form, with flag bytes inside items.
  test::LzxEncodeStats stats;
  // The parts complement each other: the text repeats at close range, while farRepeat adds noise
  // and a repeat far beyond the 256 bytes a short match can reach back.
  Bytes mixed = text;
  mixed.insert(mixed.end(), farRepeat.begin(), farRepeat.end());
  Bytes mdx = test::MdxBody(40000, 5);
  mixed.insert(mixed.end(), mdx.begin(), mdx.end());
  Bytes image = test::LzxEncode(mixed, {}, &stats);
  EXPECT_EQ(mixed, Decode(image));
  EXPECT_GT(stats.literals, 0u);
  EXPECT_GT(stats.shortMatches, 0u);
  EXPECT_GT(stats.longMatches, 0u);
  EXPECT_GT(stats.lengthByteMatches, 0u);
  EXPECT_GT(stats.flagBytesInsideItems, 0u);
}

TEST(LzxEncoder, ImagesDecodeBehindAnyEvenMarkerOffset) {
  Bytes data = test::MdxBody(5000, 9);
  for (size_t marker : {size_t{38}, size_t{40}, size_t{64}, size_t{1000}}) {
    test::LzxEncodeOptions options;
    options.markerOffset = marker;
    // Decode is not told the offset, so the decoder has to find the marker by its own search.
    EXPECT_EQ(data, Decode(test::LzxEncode(data, options))) << marker;
  }
}

}  // namespace
}  // namespace orvela
