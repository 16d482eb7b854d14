// Reading songs and banks for the stand-in's checks, with the sharing a player uses.
#include <windows.h>

#include "song_files.h"

namespace orvela::standin {
namespace {

// Closes the file on every return path. It tests for INVALID_HANDLE_VALUE because that, not null,
// is what CreateFileA returns on failure.
struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

bool ReadPrefix(const std::string& path, uint32_t limit, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (path.empty()) return false;
  Handle file{CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file.h, nullptr);
  if (size == INVALID_FILE_SIZE) return false;
  DWORD want = size < limit ? size : limit;
  bytes->resize(want);
  DWORD got = 0;
  // A short read counts as failure and leaves bytes empty. An empty file skips ReadFile and
  // succeeds with no bytes, so it still counts as readable.
  if (want > 0 && (!ReadFile(file.h, bytes->data(), want, &got, nullptr) || got != want)) {
    bytes->clear();
    return false;
  }
  return true;
}

}  // namespace

SongFiles Win32SongFiles() { return SongFiles{&ReadPrefix}; }

}  // namespace orvela::standin
