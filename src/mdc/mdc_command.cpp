#include "mdc/mdc_command.h"

#include <cstring>
#include <initializer_list>

namespace orvela {

namespace {

// The length of a command: its fixed bytes (the command byte included), then its
// variable-length numbers. Two commands take their length from their first operand,
// so there is one table for an operand below 0x80 and one for 0x80 and above.
struct Layout {
  uint8_t fixed = 0;  // 0: an error command, or the end marker (which the walk stops at)
  uint8_t nums = 0;
};

struct LayoutTables {
  Layout of[2][256];
  constexpr void Set(int code, uint8_t fixed, uint8_t nums) {
    of[0][code] = Layout{fixed, nums};
    of[1][code] = Layout{fixed, nums};
  }
  constexpr LayoutTables() : of() {
    for (int c : {0x86, 0x8E, 0xFF}) Set(c, 1, 0);
    for (int c : {0xA2, 0xA3, 0xA6, 0xAC, 0xAE, 0xC0, 0xC5, 0xC7, 0xE0, 0xE5, 0xEF}) Set(c, 2, 0);
    for (int c : {0x88, 0x89, 0x8A, 0xB0, 0xC2, 0xE8, 0xF0}) Set(c, 3, 0);
    for (int c : {0x80, 0xC1, 0xC4, 0xC6, 0xC9}) Set(c, 1, 1);
    Set(0x81, 2, 1);
    Set(0xB8, 3, 1);
    // A note: m b num num, or m b with b >= 0x80 (length and gate in b).
    for (int m = 0; m < 0x80; ++m) {
      of[0][m] = Layout{2, 2};
      of[1][m] = Layout{2, 0};
    }
    // 0xE7 b with b >= 0x80; below it, b and four more bytes.
    of[0][0xE7] = Layout{6, 0};
    of[1][0xE7] = Layout{2, 0};
  }
};

constexpr LayoutTables kLayouts;

// Steps over count numbers from at: each ends with its first byte whose bit 7 is
// clear. Null when they run past end.
inline const uint8_t* SkipNums(const uint8_t* at, const uint8_t* end, int count) {
  while (count > 0) {
    if (at == end) return nullptr;
    count -= (*at++ & 0x80) == 0;
  }
  return at;
}

// The length of the command at at, stepped over with every check; 0 when the walk
// stops there (the end marker, an error command, a command cut by end).
size_t CheckedLength(const uint8_t* at, const uint8_t* end) {
  const size_t left = static_cast<size_t>(end - at);
  if (left == 0 || at[0] == kMdcEndMarker) return 0;
  // The operand byte picks the table; a command of one byte at the very end reads
  // none and fits either.
  const uint8_t operand = left > 1 ? at[1] : 0;
  const Layout layout = kLayouts.of[operand >> 7][at[0]];
  if (layout.fixed == 0 || left < layout.fixed) return 0;
  const uint8_t* next = SkipNums(at + layout.fixed, end, layout.nums);
  return next ? static_cast<size_t>(next - at) : 0;
}

constexpr size_t kWindow = 8;
constexpr int kScanLanes = 16;  // the streams of all MDX tracks

// The eight bytes at at, the first in the lowest bits.
inline uint64_t LoadWindow(const uint8_t* at) {
  uint64_t window;
  std::memcpy(&window, at, sizeof window);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  window = __builtin_bswap64(window);
#endif
  return window;
}

// A command's layout as masks over the eight bytes from its command byte, so that its
// length comes out of them without a branch. The last byte a command needs is marked
// by bit 7 of that byte: for one with numbers, the first byte behind its fixed bytes
// that ends a number (bit 7 clear), or the second of them for two numbers; for one
// without, its last fixed byte.
struct WindowLayout {
  uint64_t numberEnds = 0;  // the bit 7 of each byte that may end one of its numbers
  uint64_t ownEnd = 0;      // the bit 7 of its last byte when it has no numbers
  uint64_t skipFirst = 0;   // 1 for two numbers: the end of the first one is passed
};

struct WindowTables {
  WindowLayout of[2][256];
  constexpr WindowTables() : of() {
    for (int high = 0; high < 2; ++high) {
      for (int code = 0; code < 256; ++code) {
        const Layout layout = kLayouts.of[high][code];
        WindowLayout& w = of[high][code];
        if (layout.fixed == 0) continue;  // nothing marked: the window can't tell
        if (layout.nums == 0) {
          w.ownEnd = uint64_t{0x80} << (8 * (layout.fixed - 1));
        } else {
          w.numberEnds = 0x8080808080808080u & (~uint64_t{0} << (8 * layout.fixed));
          w.skipFirst = layout.nums - 1;
        }
      }
    }
  }
};

constexpr WindowTables kWindowLayouts;

// The length of the command at at, told from the eight bytes there without a branch
// on what they hold: the random mix of a song's commands defeats branch prediction,
// and each wrong guess costs more than this whole step. 0 when the window can't tell
// (the end marker, an error command, numbers that reach past it); at has kWindow
// bytes behind it.
inline size_t WindowLength(const uint8_t* at) {
  const uint64_t window = LoadWindow(at);
  const WindowLayout& layout = kWindowLayouts.of[(window >> 15) & 1][window & 0xFF];
  const uint64_t ends = (~window & layout.numberEnds) | layout.ownEnd;
  const uint64_t last = ends & (ends - layout.skipFirst);
  if (last == 0) return 0;
  return (static_cast<size_t>(__builtin_ctzll(last)) >> 3) + 1;
}

void FinishScan(const uint8_t* at, const uint8_t* begin, const uint8_t* end, MdcStreamScan* scan) {
  scan->stop = static_cast<size_t>(at - begin);
  if (at != end && at[0] == kMdcEndMarker && end - at >= 3) {
    scan->endMarker = true;
    scan->endWord = (uint32_t{at[1]} << 8) | at[2];
  }
}

}  // namespace

bool ReadVarNum(ByteView image, size_t* position, uint32_t* value) {
  if (*position > image.size) return false;
  const uint8_t* at = image.data + *position;
  const uint8_t* end = SkipNums(at, image.data + image.size, 1);
  if (!end) return false;
  uint32_t result = TakeVarNum(at);
  *position = static_cast<size_t>(at - image.data);
  if (value) *value = result;
  return true;
}

void ScanMdcStreams(ByteView image, const size_t* streams, MdcStreamScan* scans, int count) {
  const uint8_t* const begin = image.data;
  const uint8_t* const end = image.data + image.size;
  for (int first = 0; first < count; first += kScanLanes) {
    // Each stream's walk is a chain of dependent loads: where a command begins is
    // known only once the one before it is read. Walking several streams in turn gives
    // the processor independent chains to overlap.
    const uint8_t* at[kScanLanes];
    int lane[kScanLanes];
    int live = 0;
    for (int i = first; i < count && i < first + kScanLanes; ++i) {
      scans[i] = MdcStreamScan();
      at[live] = streams[i] < image.size ? begin + streams[i] : end;
      lane[live++] = i;
    }
    while (live > 0) {
      for (int k = 0; k < live;) {
        const uint8_t* p = at[k];
        size_t length = static_cast<size_t>(end - p) >= kWindow ? WindowLength(p) : 0;
        if (length == 0) length = CheckedLength(p, end);
        if (length != 0) {
          at[k] = p + length;
          ++k;
          continue;
        }
        FinishScan(p, begin, end, &scans[lane[k]]);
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
