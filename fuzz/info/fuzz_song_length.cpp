// The MDX length walker behind DescribeFile over arbitrary song bytes, in memory. The
// input also chooses whether songs are timed, and to how many loops: with lengths off
// nothing is timed, with lengths on never more than the song time allowed and the fade.
//
// The walk is held to limits far below the product's: under the product's, an input
// that loops until five million commands or 30 minutes of song time takes tens of
// milliseconds here, and the fuzzer finds such inputs at once. The same code stops the
// walk at each limit whatever its value, so every limit is still reached, from inputs
// the fuzzer can afford: a few reads of the most commands one may take, a few thousand
// steps while a fade runs.
//
// Every length (or the lack of one) must also be the plain step-by-step reference
// sequencer's on the same bytes, whatever the walker read ahead or counted instead of
// reading; the reference takes bodies as they lie, so LZX-packed ones are left to the
// checks above.
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/lzx.h"
#include "formats/mdx_file.h"
#include "info/song_length.h"
#include "settings/configuration.h"
#include "shared/fuzz_check.h"
#include "support/mdx_reference_sequencer.h"

namespace {

// A thousandth of the commands in one read, a 5000th of them in all (ten of the
// longest reads) and 2.56 s of song time, which still holds two loops of the seed songs.
constexpr orvela::MdxWalkLimits kFuzzLimits{100, 1000, 10000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvela;
  namespace fz = orvela::fuzz;
  static const int kLoops[] = {0, 1, 2, kSongLoopsMax};
  uint8_t lengthChoice = size > 1 ? data[1] : 0;
  SongLengthSettings lengths;
  lengths.loops = kLoops[lengthChoice % 4];
  lengths.fadeMs = (lengthChoice & 4) ? kSongFadeMsMax : 0;
  // Units of 256 microseconds, rounded to the millisecond as the walker rounds them.
  const int longestMs = static_cast<int>((kFuzzLimits.songUnits * 256 + 500) / 1000);
  int length = -1;
  SongLengthFrom(ByteView(data, size), nullptr, lengths, kFuzzLimits, &length);
  fz::Check(length == -1 || (length >= 0 && length <= longestMs + lengths.fadeMs));
  fz::Check(lengths.loops != 0 || length == -1);

  MdxParts parts;
  if (lengths.loops != 0 && SplitMdx(ByteView(data, size), &parts) && LzxUnpackedSize(parts.body) == 0) {
    const test::ReferenceLimits limits{kFuzzLimits.commandsPerRead, kFuzzLimits.commandsInAll,
                                       kFuzzLimits.songUnits};
    std::optional<int> expected = test::ReferenceMdxLengthMs(std::vector<uint8_t>(data, data + size),
                                                             lengths.loops, lengths.fadeMs, limits);
    fz::Check(expected ? length == *expected : length == -1);
  }
  return 0;
}
