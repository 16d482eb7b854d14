// LzxDecode against LzxDecodeExact, the plain item-by-item loop, on damaged and
// truncated images: every output byte must be the same, and neither may write past
// the output. The images are long enough for the word-copying loop to run and to hand
// over to the plain one near the end of the input or of the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "formats/lzx.h"
#include "support/fixture_random.h"
#include "support/lzx_encoder.h"
#include "support/prepare_fixtures.h"

namespace orvela {
namespace {

using test::Bytes;
using test::FixtureRandom;

constexpr size_t kGuard = 32;
constexpr uint8_t kGuardByte = 0xCC;

// Runs of seven literals, each followed by a longest match: the most one pass of the
// word-copying loop writes, wherever the output's end falls.
Bytes WidestPasses() {
  FixtureRandom random(37);
  Bytes data(300);
  for (auto& b : data) b = static_cast<uint8_t>(random.Next());
  for (int unit = 0; unit < 12; ++unit) {
    for (int i = 0; i < 7; ++i) data.push_back(static_cast<uint8_t>(random.Next()));
    size_t from = data.size() - 290;
    for (size_t i = 0; i < 256; ++i) data.push_back(data[from + i]);
  }
  return data;
}

// Valid images of data the decoder meets: song bodies, sample banks, text, noise,
// long runs and near repeats (distances below 8 and below 16 go byte by byte and in
// 8-byte words), each behind a marker at some even offset.
std::vector<Bytes> BaseImages() {
  std::vector<Bytes> data;
  data.push_back(test::MdxBody(6000, 31));
  data.push_back(test::MdxBody(1500, 32));
  data.push_back(test::PdxBank(4, 1200, 33));
  data.push_back(test::PdxBank(2, 300, 34));
  {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "t120 @" + std::to_string(i % 7) + " o4 l8 cdefg>c<b; ";
    data.emplace_back(text.begin(), text.end());
  }
  {
    FixtureRandom random(35);
    Bytes noise(3000);
    for (auto& b : noise) b = static_cast<uint8_t>(random.Next());
    data.push_back(noise);
  }
  {
    // Periods 1 to 20: every distance class of the match copy, at every length.
    FixtureRandom random(36);
    Bytes periodic;
    for (unsigned period = 1; period <= 20; ++period) {
      Bytes unit(period);
      for (auto& b : unit) b = static_cast<uint8_t>(random.Next());
      size_t n = 40 + random.Below(300);
      for (size_t i = 0; i < n; ++i) periodic.push_back(unit[i % period]);
      for (int i = 0; i < 3; ++i) periodic.push_back(static_cast<uint8_t>(random.Next()));
    }
    data.push_back(periodic);
  }
  data.push_back(Bytes(5000, 0x88));
  data.push_back(WidestPasses());
  std::vector<Bytes> images;
  size_t marker = 38;
  for (const auto& d : data) {
    test::LzxEncodeOptions options;
    options.markerOffset = marker;
    marker += 2;
    images.push_back(test::LzxEncode(d, options));
  }
  return images;
}

struct Outputs {
  Bytes fast;
  Bytes exact;
};

// The image in a heap block of exactly its size, so that the address sanitizer sees
// any read past its end.
Outputs DecodeBoth(const Bytes& image, uint32_t outSize) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[image.size()]);
  std::copy(image.begin(), image.end(), exact.get());
  ByteView view(exact.get(), image.size());
  Outputs o{Bytes(outSize + kGuard, kGuardByte), Bytes(outSize + kGuard, kGuardByte)};
  LzxDecode(view, o.fast.data(), outSize);
  LzxDecodeExact(view, o.exact.data(), outSize);
  return o;
}

// Damage of one kind to a copy of the image: its end cut anywhere, bytes of the
// stream changed, a stretch of the stream overwritten with noise, or the stream's
// bytes moved by an inserted or removed byte.
Bytes Damage(const Bytes& base, FixtureRandom& random, unsigned kind) {
  Bytes image = base;
  size_t streamAt = 42;
  while (streamAt + 4 <= image.size() &&
         !(image[streamAt - 4] == 0x7F && image[streamAt - 3] == 0xFF &&
           image[streamAt - 2] == 0xFF && image[streamAt - 1] == 0x4C)) {
    streamAt += 2;
  }
  size_t streamSize = image.size() - streamAt;
  auto at = [&] { return streamAt + random.Below(static_cast<uint32_t>(streamSize)); };
  switch (kind) {
    case 0:
      image.resize(streamAt + random.Below(static_cast<uint32_t>(streamSize + 1)));
      break;
    case 1:
      for (unsigned n = 1 + random.Below(4); n > 0; --n) image[at()] ^= 1u << random.Below(8);
      break;
    case 2:
      for (unsigned n = 1 + random.Below(3); n > 0; --n) {
        image[at()] = static_cast<uint8_t>(random.Next());
      }
      break;
    case 3: {
      size_t from = at();
      size_t n = std::min<size_t>(1 + random.Below(40), image.size() - from);
      for (size_t i = 0; i < n; ++i) image[from + i] = static_cast<uint8_t>(random.Next());
      break;
    }
    case 4:
      image.insert(image.begin() + static_cast<long>(at()), static_cast<uint8_t>(random.Next()));
      break;
    default:
      image.erase(image.begin() + static_cast<long>(at()));
      break;
  }
  if (random.Below(3) == 0) image.resize(image.size() - random.Below(
                                             static_cast<uint32_t>(image.size() - streamAt + 1)));
  return image;
}

// The announced size, or one near it or far from it: the output's end then falls
// anywhere in the stream, also inside a match.
uint32_t OutSize(const Bytes& image, FixtureRandom& random) {
  uint32_t announced = LzxUnpackedSize(ByteView(image.data(), image.size()));
  switch (random.Below(4)) {
    case 0:
      return random.Below(announced + 1);
    case 1:
      return announced + random.Below(600);
    case 2: {
      uint32_t delta = random.Below(300);
      return announced > delta ? announced - delta : 0;
    }
    default:
      return announced;
  }
}

TEST(LzxDecode, EqualsTheExactLoopOnDamagedAndTruncatedImages) {
  const std::vector<Bytes> bases = BaseImages();
  FixtureRandom random(2024);
  constexpr int kImages = 300000;
  int differing = 0;
  size_t fullLength = 0;
  for (int i = 0; i < kImages; ++i) {
    const Bytes& base = bases[static_cast<size_t>(i) % bases.size()];
    Bytes image = i < static_cast<int>(bases.size()) ? base : Damage(base, random, random.Below(6));
    uint32_t outSize = i < static_cast<int>(bases.size())
                           ? LzxUnpackedSize(ByteView(image.data(), image.size()))
                           : OutSize(image, random);
    Outputs o = DecodeBoth(image, outSize);
    if (o.fast != o.exact && ++differing <= 5) {
      size_t first = 0;
      while (o.fast[first] == o.exact[first]) ++first;
      ADD_FAILURE() << "image " << i << " (" << image.size() << " bytes, output " << outSize
                    << "): first difference at output byte " << first;
    }
    // The exact loop's guard bytes must stand as well: the comparison is of real output.
    for (size_t g = outSize; g < o.exact.size(); ++g) ASSERT_EQ(kGuardByte, o.exact[g]) << i;
    if (outSize > 0 && o.exact[outSize - 1] != 0) ++fullLength;
  }
  EXPECT_EQ(0, differing);
  // Damage must leave many streams decoding to their end, not only ones that stop at once.
  EXPECT_GT(fullLength, size_t{kImages / 10});
}

TEST(LzxDecode, EqualsTheExactLoopForEveryOutputSize) {
  Bytes image = test::LzxEncode(WidestPasses());
  uint32_t announced = LzxUnpackedSize(ByteView(image.data(), image.size()));
  for (uint32_t outSize = 0; outSize <= announced + 300; ++outSize) {
    Outputs o = DecodeBoth(image, outSize);
    ASSERT_EQ(o.exact, o.fast) << "output of " << outSize << " bytes";
  }
}

// The exact loop on the undamaged images gives their data, so the comparison above is
// made against right answers.
TEST(LzxDecode, BothLoopsUnpackTheUndamagedImages) {
  for (const auto& image : BaseImages()) {
    ByteView view(image.data(), image.size());
    uint32_t size = LzxUnpackedSize(view);
    ASSERT_GT(size, 280u);
    Outputs o = DecodeBoth(image, size);
    EXPECT_EQ(o.exact, o.fast);
    EXPECT_NE(Bytes(o.exact.begin(), o.exact.begin() + size), Bytes(size, 0));
  }
}

}  // namespace
}  // namespace orvela
