// The title and length readers over arbitrary file bytes, in memory, as each kind of
// file DescribeFile tells apart. The title buffer is a heap block of exactly the
// title's size, so a reader writing past the title, or reading past the bytes it was
// given, stops the run. Song lengths stay off here, so every input takes microseconds:
// the MDX length walker, far slower per input, has fuzz_song_length to itself.
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "info/file_info.h"
#include "nsf/nsf_song.h"
#include "settings/configuration.h"
#include "settings/file_kind.h"
#include "shared/fuzz_check.h"

namespace {

using orvela::FileKind;

const char kPath[] = "C:\\music\\input";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvela;
  namespace fz = orvela::fuzz;
  // The NSF title shows the current song; let the input choose it, extremes included.
  static const int kSongs[] = {1, 0, -1, 3, 255, INT_MAX, INT_MIN};
  CurrentSongNumber = kSongs[size > 0 ? data[0] % 7 : 0];
  const SongLengthSettings lengthsOff;
  // libFuzzer hands the input in a block of exactly its size: a read past it is a finding.
  ByteView file(data, size);
  // Every kind of the module's list, and a file of none.
  FileKind kinds[std::size(kFileKinds) + 1];
  size_t count = 0;
  for (const FileKindInfo& info : kFileKinds) kinds[count++] = info.kind;
  kinds[count++] = FileKind::Other;
  for (FileKind kind : kinds) {
    std::unique_ptr<char[]> title(new char[kTitleSize]);
    int length = -1;
    DescribeImage(lengthsOff, kind, file, kPath, title.get(), &length);
    fz::Check(strnlen(title.get(), kTitleSize) < kTitleSize && title[0] != '\0' && length > 0);
    // Each answer alone is the same as both together.
    int lengthOnly = -1;
    DescribeImage(lengthsOff, kind, file, kPath, nullptr, &lengthOnly);
    std::unique_ptr<char[]> titleOnly(new char[kTitleSize]);
    DescribeImage(lengthsOff, kind, file, kPath, titleOnly.get(), nullptr);
    fz::Check(lengthOnly == length && std::strcmp(titleOnly.get(), title.get()) == 0);
    // With lengths off, X68000 songs show the default.
    bool x68k = kind == FileKind::Mdx || kind == FileKind::Mdc;
    fz::Check(!x68k || length == kDefaultLengthMs);
  }
  return 0;
}
