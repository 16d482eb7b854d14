// DescribeFile over arbitrary file bytes, written once under each extension it
// dispatches on. The title buffer is a heap block of exactly the title's size, so a
// reader writing past the title, or reading past what it read, stops the run. The
// input also chooses whether MDX songs are timed, and to how many loops: with lengths
// off they show the default, with lengths on never more than 30 minutes and the fade.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "info/file_info.h"
#include "nsf/nsf.h"
#include "settings/configuration.h"
#include "shared/fuzz_workspace.h"

namespace {

const char* const kExtensions[] = {"mdx", "mdc", "nsf", "spc", "gym", "GYM", "xyz"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvela;
  // The NSF title shows the current song; let the input choose it, extremes included.
  static const int kSongs[] = {1, 0, -1, 3, 255, INT_MAX, INT_MIN};
  CurrentSongNumber = kSongs[size > 0 ? data[0] % 7 : 0];
  static const int kLoops[] = {0, 1, 2, kSongLoopsMax};
  uint8_t lengthChoice = size > 1 ? data[1] : 0;
  SongLoops = kLoops[lengthChoice % 4];
  SongFadeMs = (lengthChoice & 4) ? kSongFadeMsMax : 0;
  constexpr int kLongestSongMs = 30 * 60 * 1000;
  for (const char* ext : kExtensions) {
    std::string path = fuzz::Workspace() + "input." + ext;
    fuzz::WriteFile(path, data, size);
    std::unique_ptr<char[]> title(new char[kTitleSize]);
    int length = -1;
    DescribeFile(path.c_str(), title.get(), &length);
    if (strnlen(title.get(), kTitleSize) >= kTitleSize || title[0] == '\0' || length <= 0) abort();
    // Each answer alone is the same as both together.
    int lengthOnly = -1;
    DescribeFile(path.c_str(), nullptr, &lengthOnly);
    std::unique_ptr<char[]> titleOnly(new char[kTitleSize]);
    DescribeFile(path.c_str(), titleOnly.get(), nullptr);
    if (lengthOnly != length || std::strcmp(titleOnly.get(), title.get()) != 0) abort();
    bool x68k = std::strcmp(ext, "mdx") == 0 || std::strcmp(ext, "mdc") == 0;
    if (x68k && SongLoops == 0 && length != kDefaultLengthMs) abort();
    if (x68k && length > kLongestSongMs + SongFadeMs) abort();
  }
  return 0;
}
