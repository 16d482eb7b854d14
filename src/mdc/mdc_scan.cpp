#include "mdc/mdc_scan.h"

#include "mdc/mdc_command.h"

namespace orvela {

namespace {

constexpr int kScanLanes = 16;  // the streams of all MDX tracks

// The table once more, as masks over the eight bytes from a command byte, so that a
// command's length comes out of them without a branch. The last byte a command needs
// is marked by bit 7 of that byte: for one with numbers, the first byte behind its
// fixed bytes that ends a number (bit 7 clear), or the second of them for two numbers;
// for one without, its last fixed byte.
// Each mask is its own array, indexed by the row and the command byte together (row
// 1 from 256 on), so that a lookup is a scaled load with no multiplication.
struct MdcWindowTable {
  uint64_t numberEnds[512] = {};  // the bit 7 of each byte that may end one of its numbers
  uint64_t ownEnd[512] = {};      // the bit 7 of its last byte when it has no numbers
  uint64_t skipFirst[512] = {};   // 1 for two numbers: the end of the first one is passed
  constexpr MdcWindowTable() {
    for (int high = 0; high < 2; ++high) {
      for (int code = 0; code < 256; ++code) {
        const MdcLayout layout = kMdcLayouts.of[high][code];
        const int i = high << 8 | code;
        if (!layout.known) continue;  // nothing marked: the window can't tell
        if (layout.numbers == 0) {
          ownEnd[i] = uint64_t{0x80} << (8 * (layout.FixedBytes() - 1));
        } else {
          numberEnds[i] = 0x8080808080808080u & (~uint64_t{0} << (8 * layout.FixedBytes()));
          skipFirst[i] = layout.numbers - 1;
        }
      }
    }
  }
};

constexpr MdcWindowTable kMdcWindowLayouts;

// The masks tell the fixed bytes of at most seven, then at most two numbers.
constexpr bool LayoutsFitTheWindow() {
  for (const auto& form : kMdcLayouts.of) {
    for (const MdcLayout& layout : form) {
      if (layout.FixedBytes() >= 8 || layout.numbers > kMdcMaxNumbers) return false;
    }
  }
  return true;
}
static_assert(LayoutsFitTheWindow(), "a layout the window masks cannot tell");

// The length of the command whose first eight bytes window holds (the first in the
// lowest bits), told without a branch on what they hold: the random mix of a song's
// commands defeats branch prediction, and each wrong guess costs more than this whole
// step. 0 when the window can't tell (the end marker, an error command, numbers that
// reach past it).
inline size_t WindowLength(uint64_t window) {
  // The row (bit 7 of the first operand byte, bit 15 of the window) and the command byte.
  const size_t i = static_cast<size_t>(((window >> 7) & 0x100) | (window & 0xFF));
  const uint64_t ends = (~window & kMdcWindowLayouts.numberEnds[i]) | kMdcWindowLayouts.ownEnd[i];
  const uint64_t last = ends & (ends - kMdcWindowLayouts.skipFirst[i]);
  if (last == 0) return 0;
  return (static_cast<size_t>(__builtin_ctzll(last)) >> 3) + 1;
}

// CheckedMdcCommandLength, through the window where the image holds eight bytes and
// the window can tell.
inline size_t CommandLength(ByteView image, size_t offset) {
  uint64_t window = 0;
  size_t length = image.LE64(offset, &window) ? WindowLength(window) : 0;
  return length != 0 ? length : CheckedMdcCommandLength(image, offset);
}

MdcStreamScan FinishScan(ByteView image, size_t stream, size_t at) {
  MdcStreamScan scan;
  scan.start = stream;
  scan.stop = at;
  uint8_t code = 0;
  scan.endMarker = image.U8(at, &code) && code == kMdcEndMarker &&
                   image.BE16(at + 1, &scan.endWord);
  if (!scan.endMarker) scan.endWord = 0;
  return scan;
}

}  // namespace

size_t WindowMdcCommandLength(uint64_t window) { return WindowLength(window); }

void ScanMdcStreams(ByteView image, const size_t* streams, MdcStreamScan* scans, int count) {
  for (int first = 0; first < count; first += kScanLanes) {
    // Each stream's walk is a chain of dependent loads: where a command begins is
    // known only once the one before it is read. Walking several streams in turn gives
    // the processor independent chains to overlap.
    size_t at[kScanLanes];
    int lane[kScanLanes];
    int live = 0;
    for (int i = first; i < count && i < first + kScanLanes; ++i) {
      at[live] = streams[i] < image.size ? streams[i] : image.size;
      lane[live++] = i;
    }
    while (live > 0) {
      for (int k = 0; k < live;) {
        size_t length = CommandLength(image, at[k]);
        if (length != 0) {
          at[k] += length;
          ++k;
          continue;
        }
        scans[lane[k]] = FinishScan(image, streams[lane[k]], at[k]);
        --live;
        at[k] = at[live];
        lane[k] = lane[live];
      }
    }
  }
}

MdcStreamScan ScanMdcStream(ByteView image, size_t stream) {
  MdcStreamScan scan;
  ScanMdcStreams(image, &stream, &scan, 1);
  return scan;
}

}  // namespace orvela
