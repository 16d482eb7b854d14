/*
 * Builds MDX track streams as raw bytes and wraps finished tracks in a song file. The track calls
 * append to one buffer and return the builder, so they chain in stream order; the jump words of
 * repeats and loops go in as zeros and are filled in once their distance is known. Open repeats
 * sit on a stack, so an escape or an end belongs to the innermost one. MdxSongFile lays the tracks
 * behind an offset table, and PackMdxBody takes such a file and compresses what follows the PDX
 * name.
 */
#include "support/mdx_song_builder.h"

#include <cstring>
#include <stdexcept>

#include "support/lzx_encoder.h"

namespace orvela::test {

namespace {
// A jump word counts back from the byte behind it: 0x10000 - distance.
uint32_t BackWord(size_t from, size_t to) {
  // A distance of 0 would give 0x10000, which PutWord would cut to 0, so it is refused along with
  // forward jumps. From 13 back to 3 the word is 0xFFF6.
  if (to > from || from - to > 0xFFFF || from == to) throw std::logic_error("jump out of reach");
  return static_cast<uint32_t>(0x10000 - (from - to));
}
}  // namespace

MdxTrackBuilder& MdxTrackBuilder::Raw(std::initializer_list<uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes);
  return *this;
}

MdxTrackBuilder& MdxTrackBuilder::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

MdxTrackBuilder& MdxTrackBuilder::Rest(unsigned steps) {
  // 300 steps become rests of 128, 128 and 44, written 7F 7F 2B; 0 steps write nothing.
  while (steps > 0) {
    unsigned part = steps > 128 ? 128 : steps;
    Put(static_cast<uint8_t>(part - 1));
    steps -= part;
  }
  return *this;
}

MdxTrackBuilder& MdxTrackBuilder::Note(uint8_t key, unsigned steps) {
  // The length byte holds steps - 1, so 256 still fits, as 0xFF, while 0 would wrap to that same
  // byte.
  if (key < 0x80 || key > 0xDF || steps < 1 || steps > 256) throw std::logic_error("bad note");
  return Raw({key, static_cast<uint8_t>(steps - 1)});
}

MdxTrackBuilder& MdxTrackBuilder::Tempo(uint8_t timerB) { return Raw({0xFF, timerB}); }

MdxTrackBuilder& MdxTrackBuilder::OpmWrite(uint8_t reg, uint8_t value) {
  return Raw({0xFE, reg, value});
}

MdxTrackBuilder& MdxTrackBuilder::RepeatStart(uint8_t count) {
  Raw({0xF6, count, 0x00});
  repeats_.push_back({bytes_.size(), {}});
  return *this;
}

MdxTrackBuilder& MdxTrackBuilder::RepeatEscape() {
  if (repeats_.empty()) throw std::logic_error("escape outside a repeat");
  Raw({0xF4, 0x00, 0x00});
  repeats_.back().escapes.push_back(bytes_.size() - 2);
  return *this;
}

// Say F6 n 00 opens the stream, so start is 3, an escape's word is at 6 and the F5 is at 10. Then
// endWord is 11, the F5 word is 0xFFF6 (from 13 back to 3) and the escape's word is 11 - 8 = 3.
MdxTrackBuilder& MdxTrackBuilder::RepeatEnd() {
  if (repeats_.empty()) throw std::logic_error("repeat end without a start");
  OpenRepeat repeat = repeats_.back();
  repeats_.pop_back();
  size_t endWord = bytes_.size() + 1;
  Raw({0xF5, 0x00, 0x00});
  PutWord(endWord, BackWord(bytes_.size(), repeat.start));
  // An escape's word leads forward from behind itself to this F5's word.
  for (size_t escape : repeat.escapes) PutWord(escape, static_cast<uint32_t>(endWord - (escape + 2)));
  return *this;
}

MdxTrackBuilder& MdxTrackBuilder::LoopPoint() {
  // A later call replaces the earlier point; without a call LoopBack leads to offset 0.
  loopPoint_ = bytes_.size();
  return *this;
}

MdxTrackBuilder& MdxTrackBuilder::LoopBack() {
  Raw({0xF1, 0x00, 0x00});
  PutWord(bytes_.size() - 2, BackWord(bytes_.size(), loopPoint_));
  return *this;
}

MdxTrackBuilder& MdxTrackBuilder::End() { return Raw({0xF1, 0x00}); }
MdxTrackBuilder& MdxTrackBuilder::SyncSend(uint8_t track) { return Raw({0xEF, track}); }
MdxTrackBuilder& MdxTrackBuilder::SyncWait() { return Raw({0xEE}); }
MdxTrackBuilder& MdxTrackBuilder::JoinLateTracks() { return Raw({0xE8}); }
MdxTrackBuilder& MdxTrackBuilder::Fade(uint8_t speed) { return Raw({0xE7, 0x01, speed}); }

MdxTrackBuilder& MdxTrackBuilder::Hold(unsigned steps) {
  if (steps < 1 || steps > 256) throw std::logic_error("bad hold");
  return Raw({0xE7, 0x05, static_cast<uint8_t>(steps - 1)});
}

MdxTrackBuilder& MdxTrackBuilder::ForTrack(uint8_t track, std::initializer_list<uint8_t> command) {
  Raw({0xE7, 0x04, track});
  return Raw(command);
}

// Overwrites two bytes that must already be in the stream, high byte first.
void MdxTrackBuilder::PutWord(size_t at, uint32_t word) {
  bytes_[at] = static_cast<uint8_t>(word >> 8);
  bytes_[at + 1] = static_cast<uint8_t>(word);
}

Bytes MdxSongFile(const std::vector<Bytes>& tracks, int trackCount, const std::string& title,
                  const std::string& pdxName) {
  if (trackCount != 9 && trackCount != 16) throw std::logic_error("9 or 16 tracks");
  if (tracks.size() > static_cast<size_t>(trackCount)) throw std::logic_error("too many tracks");
  Bytes file(title.begin(), title.end());
  file.push_back(0x1A);
  file.insert(file.end(), pdxName.begin(), pdxName.end());
  file.push_back(0x00);
  // Table offsets count from the table's own first byte, so the lengths of title and name do not
  // change them. With 9 tracks the table takes 20 bytes and track 0 has offset 20.
  const size_t table = file.size();
  const size_t words = 1 + static_cast<size_t>(trackCount);
  file.resize(table + 2 * words, 0);
  auto putWord = [&](size_t index, size_t offset) {
    if (offset > 0xFFFF) throw std::logic_error("song too big for its table");
    file[table + 2 * index] = static_cast<uint8_t>(offset >> 8);
    file[table + 2 * index + 1] = static_cast<uint8_t>(offset);
  };
  const Bytes ended = {0xF1, 0x00};
  for (int t = 0; t < trackCount; ++t) {
    // The word is set before the track is appended, while file.size() is still the track's start.
    putWord(1 + t, file.size() - table);
    const Bytes& track = static_cast<size_t>(t) < tracks.size() ? tracks[t] : ended;
    file.insert(file.end(), track.begin(), track.end());
  }
  // The end is known only now: nine tracks of F1 00 give 20 + 18 = 38.
  putWord(0, file.size() - table);
  return file;
}

Bytes PackMdxBody(const Bytes& mdxFile) {
  const void* titleEnd = std::memchr(mdxFile.data(), 0x1A, mdxFile.size());
  if (!titleEnd) throw std::logic_error("no title end");
  // The search for the name's NUL starts behind 0x1A because the title itself may hold NUL bytes.
  size_t nameStart = static_cast<size_t>(static_cast<const uint8_t*>(titleEnd) - mdxFile.data()) + 1;
  size_t body = nameStart;
  while (body < mdxFile.size() && mdxFile[body] != 0x00) ++body;
  ++body;
  Bytes packed(mdxFile.begin(), mdxFile.begin() + static_cast<std::ptrdiff_t>(body));
  Bytes image = LzxEncode(Bytes(mdxFile.begin() + static_cast<std::ptrdiff_t>(body), mdxFile.end()));
  packed.insert(packed.end(), image.begin(), image.end());
  return packed;
}

}  // namespace orvela::test
