/*
 * Makes the bytes of MDX, PDX and GYMX fixtures in memory. MdxBody and PdxBank draw their content
 * from a FixtureRandom started with the caller's seed, so adding, dropping or reordering a draw
 * changes the data that a seed stands for. The GYMX helpers build on each other: GymxPacked
 * compresses a stream with ZlibPack and hands it to GymxFile, which fills a header for GymxImage
 * to lay out.
 */
#include "support/prepare_fixtures.h"

#include <zlib.h>

#include <stdexcept>

#include "support/fixture_random.h"

namespace orvela::test {

namespace {

// The Put helpers overwrite bytes in place, so the buffer must already reach past the last byte
// written.
void PutBE16(Bytes* out, size_t at, uint32_t v) {
  (*out)[at] = static_cast<uint8_t>(v >> 8);
  (*out)[at + 1] = static_cast<uint8_t>(v);
}
void PutBE32(Bytes* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void PutLE32(Bytes* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes MdxFile(const std::string& title, const std::string& pdxName, const Bytes& body) {
  Bytes out(title.begin(), title.end());
  out.push_back(0x1A);
  out.insert(out.end(), pdxName.begin(), pdxName.end());
  out.push_back(0x00);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes MdxBody(size_t size, uint32_t seed) {
  // A voice-table offset and 16 track offsets, then tracks of note/length pairs and
  // a few control commands, built from phrases that recur with small changes, as
  // real songs do.
  constexpr size_t kTableSize = 2 + 16 * 2;
  FixtureRandom random(seed);
  // A size below 34 gets a table cut to that size, and the loop that adds phrases then never runs;
  // either way the result is exactly size bytes long.
  Bytes out(kTableSize < size ? kTableSize : size, 0);
  std::vector<Bytes> phrases;
  for (int p = 0; p < 12; ++p) {
    Bytes phrase;
    unsigned notes = 8 + random.Below(24);
    for (unsigned k = 0; k < notes; ++k) {
      if (random.Below(8) == 0) {
        phrase.push_back(static_cast<uint8_t>(0xF0 + random.Below(16)));  // a control command
        phrase.push_back(static_cast<uint8_t>(random.Below(128)));
      } else {
        phrase.push_back(static_cast<uint8_t>(0x80 + random.Below(96)));  // a note
        phrase.push_back(static_cast<uint8_t>(1 + random.Below(4) * 12));  // its length
      }
    }
    phrases.push_back(phrase);
  }
  size_t track = 0;
  while (out.size() < size) {
    // Before a phrase, one time in 64 on average, the next track is made to start here. Tracks not
    // reached by the end keep offset 0, as the voice-table word does, and offsets past 0xFFFF keep
    // only their low 16 bits.
    if (out.size() >= kTableSize && track < 16 && random.Below(64) == 0) {
      PutBE16(&out, 2 + 2 * track, static_cast<uint32_t>(out.size() & 0xFFFF));
      ++track;
    }
    Bytes phrase = phrases[random.Below(static_cast<uint32_t>(phrases.size()))];
    // The phrase is a copy, so flipping the low bit of one byte changes this occurrence and not
    // the stored phrase.
    if (random.Below(4) == 0) phrase[random.Below(static_cast<uint32_t>(phrase.size()))] ^= 1;
    for (uint8_t b : phrase) {
      if (out.size() == size) break;
      out.push_back(b);
    }
  }
  return out;
}

Bytes PdxBank(unsigned sampleCount, size_t sampleSize, uint32_t seed) {
  constexpr unsigned kEntries = 96;
  if (sampleCount > kEntries) throw std::invalid_argument("a PDX bank holds 96 samples");
  FixtureRandom random(seed);
  Bytes out(kEntries * 8, 0);
  for (unsigned s = 0; s < sampleCount; ++s) {
    // The offset is taken before the sample is appended. The table is 96 * 8 = 768 bytes, so
    // sample 0 starts at 768; entries without a sample stay zero.
    PutBE32(&out, s * 8, static_cast<uint32_t>(out.size()));
    PutBE32(&out, s * 8 + 4, static_cast<uint32_t>(sampleSize));
    // Smooth nibble pairs with short silences: close to what packed samples hold.
    int level = 8;
    for (size_t i = 0; i < sampleSize; ++i) {
      if (random.Below(97) == 0) {
        size_t quiet = 4 + random.Below(40);
        // The silence moves i along too, so it counts towards sampleSize and stops there. The
        // check behind it keeps one more byte from being added to a full sample.
        for (size_t q = 0; q < quiet && i < sampleSize; ++q, ++i) out.push_back(0x88);
        if (i == sampleSize) break;
      }
      // The first nibble moves up to 2 from the last level and the second up to 1 from the first.
      // Clamping comes after both: from level 15, draws of 4 and 0 give 17 and 16, which become
      // the byte 0xFF.
      int a = level + static_cast<int>(random.Below(5)) - 2;
      int b = a + static_cast<int>(random.Below(3)) - 1;
      a = a < 0 ? 0 : (a > 15 ? 15 : a);
      b = b < 0 ? 0 : (b > 15 ? 15 : b);
      level = b;
      out.push_back(static_cast<uint8_t>((a << 4) | b));
    }
  }
  return out;
}

Bytes GymxImage(const GymxHeader& header, const Bytes& songData) {
  Bytes out(428, 0);
  out[0] = 'G';
  out[1] = 'Y';
  out[2] = 'M';
  out[3] = 'X';
  // The order of the pointers sets each text's place in the file, so it must match the header
  // layout.
  const std::string* const texts[] = {&header.song, &header.game, &header.copyright,
                                      &header.emulator, &header.dumper};
  for (size_t field = 0; field < 5; ++field) {
    const std::string& text = *texts[field];
    for (size_t i = 0; i < text.size() && i < 32; ++i) {
      out[4 + 32 * field + i] = static_cast<uint8_t>(text[i]);
    }
  }
  PutLE32(&out, 424, header.unpackedSize);
  out.insert(out.end(), songData.begin(), songData.end());
  return out;
}

Bytes GymxFile(uint32_t unpackedSize, const Bytes& songData, const std::string& songTitle,
               const std::string& gameTitle) {
  GymxHeader header;
  header.song = songTitle.substr(0, 31);
  header.game = gameTitle.substr(0, 31);
  header.unpackedSize = unpackedSize;
  return GymxImage(header, songData);
}

Bytes ZlibPack(const Bytes& data) {
  // capacity goes in as the room for the worst case and comes back as the length written, which
  // the resize then cuts out to.
  uLongf capacity = compressBound(static_cast<uLong>(data.size()));
  Bytes out(capacity);
  if (compress2(out.data(), &capacity, data.data(), static_cast<uLong>(data.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(capacity);
  return out;
}

Bytes GymxPacked(const Bytes& stream) {
  return GymxFile(static_cast<uint32_t>(stream.size()), ZlibPack(stream));
}

}  // namespace orvela::test
