// DescribeFile over arbitrary file bytes, written once under each extension it
// dispatches on. The title buffer is a heap block of exactly the title's size, so a
// reader writing past the title, or reading past what it read, stops the run.
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "info/file_info.h"
#include "nsf/nsf.h"

namespace {

const char* const kExtensions[] = {"mdx", "mdc", "nsf", "spc", "gym", "GYM", "xyz"};

// Never freed: the clean-up at exit still needs the name.
const std::string& FuzzDirectory() {
  static const std::string* dir = [] {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvela_fuzz_info_XXXXXX";
    std::unique_ptr<char[]> buffer(new char[pattern.size() + 1]);
    std::memcpy(buffer.get(), pattern.c_str(), pattern.size() + 1);
    if (!mkdtemp(buffer.get())) abort();
    auto* made = new std::string(buffer.get());
    atexit([] {
      for (const char* ext : kExtensions) unlink((FuzzDirectory() + "/input." + ext).c_str());
      rmdir(FuzzDirectory().c_str());
    });
    return made;
  }();
  return *dir;
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvela;
  // The NSF title shows the current song; let the input choose it, extremes included.
  static const int kSongs[] = {1, 0, -1, 3, 255, INT_MAX, INT_MIN};
  CurrentSongNumber = kSongs[size > 0 ? data[0] % 7 : 0];
  for (const char* ext : kExtensions) {
    std::string path = FuzzDirectory() + "/input." + ext;
    WriteInput(path, data, size);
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
  }
  return 0;
}
