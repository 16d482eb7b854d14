// An MDX structure checker, written as a reader of the format of its own: it walks the
// header, the offset table and every track command by command and follows each jump
// word, without any code of the writer. The module's translated songs must pass it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvela::test {

struct MdxTrackSpan {
  size_t start = 0;  // first byte of the track's data
  size_t end = 0;    // behind its closing 0xF1 command
  bool loops = false;
  size_t loopTarget = 0;
};

struct MdxStructure {
  std::vector<uint8_t> title;    // bytes before the 0x1A
  std::vector<uint8_t> pdxName;  // bytes before the NUL
  size_t tableStart = 0;
  uint16_t words[17] = {};
  MdxTrackSpan tracks[16];
  size_t voiceStart = 0;
  size_t voiceCount = 0;
};

// "" when mdx is a well-formed translated song, else what is wrong with it:
// - a title ended by 0x1A, a PDX name ended by NUL, then the 17-word offset table;
// - every offset points inside the file; the tracks lie back to back, the pair
//   0xF1 0x00 follows the last one, and word 0 points behind that pair at a run of
//   27-byte voice records that ends with the file;
// - each track is a sequence of known commands that ends with 0xF1 (0xF1 0x00, or
//   0xF1 and a word that jumps back);
// - jump words are distances from the byte behind their command, read as the driver
//   reads them (an escape's forward, a repeat end's and a loop's back by 0x10000 - w): a
//   repeat end leads to the command right behind a repeat start, an escape to the
//   word of a later repeat end (or, with word 0, to the next command), a loop jump to
//   an earlier command of its own track.
std::string CheckMdxStructure(const std::vector<uint8_t>& mdx, MdxStructure* structure = nullptr);

}  // namespace orvela::test
