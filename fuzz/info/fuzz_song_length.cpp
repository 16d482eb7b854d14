// The MDX length walker behind DescribeFile over arbitrary song bytes, in memory. The
// input also chooses whether songs are timed, and to how many loops: with lengths off
// they show the default, with lengths on never more than 30 minutes and the fade.
#include <cstdint>

#include "info/file_info.h"
#include "settings/configuration.h"
#include "shared/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvela;
  namespace fz = orvela::fuzz;
  static const int kLoops[] = {0, 1, 2, kSongLoopsMax};
  uint8_t lengthChoice = size > 1 ? data[1] : 0;
  SongLoops = kLoops[lengthChoice % 4];
  SongFadeMs = (lengthChoice & 4) ? kSongFadeMsMax : 0;
  constexpr int kLongestSongMs = 30 * 60 * 1000;
  int length = -1;
  DescribeImage(FileKind::Mdx, ByteView(data, size), "song.mdx", nullptr, &length);
  fz::Check(length > 0 && length <= kLongestSongMs + SongFadeMs);
  fz::Check(SongLoops != 0 || length == kDefaultLengthMs);
  return 0;
}
