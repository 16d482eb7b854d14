// GetFileInfo and the dispatch by extension behind it.
#include "info/file_info.h"

#include "settings/paths.h"
#include "info/info_readers.h"
#include "info/song_length.h"
#include "info/title_text.h"
#include "platform/platform.h"

namespace orvela {

char CurrentFile[kPathSize];
TryLock InfoLock;

namespace {

constexpr unsigned kLockSliceMs = 10;

bool TakeInfoLock() {
  for (unsigned waited = 0;; waited += kLockSliceMs) {
    if (InfoLock.Take()) return true;
    if (waited >= kInfoLockWaitMs) return false;
    SleepMs(kLockSliceMs);
  }
}

}  // namespace

void DescribeFile(const char* path, char* title, int* lengthMs) {
  if (!path) path = "";
  TitleText text;
  TitleText* out = nullptr;
  if (title) {
    text = StartTitle(title, kTitleSize);
    out = &text;
  }
  if (lengthMs) *lengthMs = 0;

  // An extension too long for the buffer comes back empty and matches no list.
  char extension[kTextSize];
  ExtensionOf(extension, sizeof extension, path);
  if (ExtensionInList(extension, "MDX")) {
    if (out) ReadMdxTitle(path, *out);
    if (lengthMs) ReadSongLength(path, nullptr, lengthMs);
  } else if (ExtensionInList(extension, "MDC")) {
    if (out) ReadMdcTitle(path, *out);
  } else if (ExtensionInList(extension, "NSF")) {
    if (out) ReadNsfTitle(path, *out);
  } else if (ExtensionInList(extension, "SPC")) {
    DescribeSpc(path, out, lengthMs);
  } else {
    DescribeGym(path, out, lengthMs);
  }

  if (out && out->length == 0) SetPathTitle(*out, path);
  if (lengthMs && *lengthMs == 0) *lengthMs = kDefaultLengthMs;
}

void GetFileInfo(const char* path, char* title, int* lengthMs) {
  bool locked = TakeInfoLock();
  // Play may rewrite CurrentFile meanwhile: describe a copy of it.
  char current[kPathSize];
  if (!path || path[0] == '\0') {
    CopyTextCut(current, sizeof current, CurrentFile);
    path = current;
  }
  DescribeFile(path, title, lengthMs);
  // A lock this call did not take belongs to another caller.
  if (locked) InfoLock.Release();
}

}  // namespace orvela
