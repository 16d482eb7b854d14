/*
 * Assembles small music-file images in memory, byte by byte, for tests that read titles and
 * lengths. The fixed-size headers start as zeroed buffers into which single bytes and text fields
 * are placed, while titles and streams of varying length are appended. MdcHeader is shared by both
 * MDC builders, and GymxFile fills a GymxHeader and leaves the final layout to GymxImage.
 */
#include "support/info_fixtures.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "support/fixture_files.h"
#include "support/prepare_fixtures.h"

namespace orvela::test {

namespace {

void PutBE32(InfoBytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 24);
  b[at + 1] = static_cast<uint8_t>(v >> 16);
  b[at + 2] = static_cast<uint8_t>(v >> 8);
  b[at + 3] = static_cast<uint8_t>(v);
}

// Copies text into a field of size bytes; what does not fit is dropped.
void PutField(InfoBytes& b, size_t at, size_t size, const std::string& text) {
  // The builders pass a zeroed buffer, so a shorter text ends up padded with NULs and one of
  // exactly size bytes has none behind it.
  std::memcpy(&b[at], text.data(), text.size() < size ? text.size() : size);
}

void Append(InfoBytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

constexpr size_t kMdcHeaderBytes = 64;

InfoBytes MdcHeader(uint32_t titleOffset) {
  InfoBytes b(kMdcHeaderBytes, 0);
  b[0] = 'M';
  b[1] = 'D';
  b[2] = 'C';
  b[3] = 0x1A;
  PutBE32(b, 16, kMdcHeaderBytes);  // track table offset: nothing is read there
  PutBE32(b, 20, titleOffset);
  return b;
}

}  // namespace

InfoBytes MdxTitleFile(const std::string& titleBytes) {
  InfoBytes b;
  Append(b, titleBytes);
  b.push_back(0x1A);
  b.push_back(0x00);  // empty PDX name
  for (int i = 0; i < 34; ++i) b.push_back(static_cast<uint8_t>(i & 1 ? 0x22 : 0x00));
  b.push_back(0xF1);
  b.push_back(0x00);
  return b;
}

InfoBytes MdcTitleFile(const std::optional<std::string>& title) {
  // Offset 64 is the first byte behind the header, where the title is appended. An empty title
  // still gets this offset and its 0x1A; only an absent one gives 0.
  InfoBytes b = MdcHeader(title ? static_cast<uint32_t>(kMdcHeaderBytes) : 0);
  if (title) {
    Append(b, *title);
    b.push_back(0x1A);
  }
  b.push_back(0x00);
  return b;
}

InfoBytes MdcHeaderWithTitleOffset(uint32_t titleOffset) { return MdcHeader(titleOffset); }

InfoBytes NsfHeader(const std::string& name, uint8_t songs, uint8_t startSong) {
  InfoBytes b(128, 0);
  b[0] = 'N';
  b[1] = 'E';
  b[2] = 'S';
  b[3] = 'M';
  b[4] = 0x1A;
  b[5] = 1;
  b[6] = songs;
  b[7] = startSong;
  PutField(b, 14, 32, name);
  PutField(b, 46, 32, "Artist");
  PutField(b, 78, 32, "Copyright");
  return b;
}

InfoBytes SpcFile(const std::string& song, const std::string& game, const char seconds[3]) {
  InfoBytes b(256, 0);
  // The text has exactly 33 characters and fills 0x00 to 0x20, right up to the 0x1A bytes.
  PutField(b, 0, 33, "SNES-SPC700 Sound File Data v0.30");
  b[0x21] = 0x1A;
  b[0x22] = 0x1A;
  b[0x23] = 0x1A;  // the header holds an ID666 tag
  b[0x24] = 30;
  PutField(b, 0x2E, 32, song);
  PutField(b, 0x4E, 32, game);
  // Copies three bytes whatever they hold, so seconds must point at three readable ones.
  std::memcpy(&b[0xA9], seconds, 3);
  return b;
}

InfoBytes GymStream(int frames) {
  InfoBytes b;
  for (int i = 0; i < frames; ++i) {
    uint8_t port = (i & 1) ? 0x02 : 0x01;
    b.insert(b.end(), {port, static_cast<uint8_t>(0x28 + (i & 3)), static_cast<uint8_t>(i)});
    // Frames 0, 10, 20 and so on get these two extra bytes. 25 frames give 25 * 4 + 3 * 2 = 106
    // bytes.
    if (i % 10 == 0) b.insert(b.end(), {0x03, static_cast<uint8_t>(0x90 | (i & 0x0F))});
    b.push_back(0x00);
  }
  return b;
}

InfoBytes GymxFile(const std::string& song, const std::string& game, const InfoBytes& stream,
                   GymxSongData songData, std::optional<uint32_t> announcedSize) {
  GymxHeader header;
  header.song = song;
  header.game = game;
  header.copyright = "Copyright";
  header.emulator = "Emulator";
  header.dumper = "Dumper";
  InfoBytes data = stream;
  if (songData != GymxSongData::Stored) {
    data = ZlibPack(stream);
    // The checksum comes last in a zlib stream, so the packed data before it stay intact and the
    // mismatch shows only at the end.
    if (songData == GymxSongData::Damaged) data.back() ^= 0x5A;  // the Adler-32 checksum
    header.unpackedSize = static_cast<uint32_t>(stream.size());
  }
  // Applied last, so it replaces the real size of packed data and the default of stored data
  // alike.
  if (announcedSize) header.unpackedSize = *announcedSize;
  return GymxImage(header, data);
}

}  // namespace orvela::test
