// GetFileInfo and the dispatch by extension behind it.
#include "info/file_info.h"

#include "info/info_parsers.h"
#include "info/info_readers.h"
#include "info/song_length.h"
#include "info/title_text.h"
#include "mdc/convert.h"
#include "nsf/nsf_song.h"
#include "platform/code_page.h"
#include "platform/platform.h"
#include "settings/configuration.h"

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

// Both answers start empty; the title is null when the caller asks for none.
TitleText* StartAnswers(char* title, TitleText* text, int* lengthMs) {
  if (lengthMs) *lengthMs = 0;
  if (!title) return nullptr;
  *text = StartTitle(title, kTitleSize);
  return text;
}

TitleText* StartWideAnswers(char16_t* title, size_t capacity, TitleText* text, int* lengthMs) {
  if (lengthMs) *lengthMs = 0;
  if (!title || capacity == 0) return nullptr;
  *text = StartWideTitle(title, capacity);
  return text;
}

// What the format did not give becomes the default: the host's own path, in the form
// the host handed it.
void FinishAnswers(TitleText* title, const char* path, const char16_t* hostPath,
                   int* lengthMs) {
  if (title && title->length == 0) {
    if (title->wide) {
      SetWidePathTitle(*title, hostPath ? hostPath : u"");
    } else {
      SetPathTitle(*title, path);
    }
  }
  if (lengthMs && *lengthMs == 0) *lengthMs = kDefaultLengthMs;
}

// The X68000 formats carry Shift-JIS whatever system they are played on; the console
// formats' tags are in whatever code page their collection chose.
unsigned TitleCodePage(FileKind kind) {
  return kind == FileKind::Mdx || kind == FileKind::Mdc ? kShiftJisCodePage : TagCodePage;
}

void DescribePath(const char* path, TitleText* out, const char16_t* hostPath, int* lengthMs) {
  if (!path) path = "";
  FileKind kind = KindOfPath(path);
  if (out) out->codePage = TitleCodePage(kind);
  switch (kind) {
    case FileKind::Mdx:
      if (out) ReadMdxTitle(path, *out);
      if (lengthMs) ReadSongLength(path, nullptr, lengthMs);
      break;
    case FileKind::Mdc:
      if (out) ReadMdcTitle(path, *out);
      // Timed as the MDX song the conversion makes of it, translated in memory.
      if (lengthMs) ReadSongLength(path, &TranslateMdcToMdx, lengthMs);
      break;
    case FileKind::Nsf:
      if (out) ReadNsfTitle(path, *out);
      break;
    case FileKind::Spc:
      DescribeSpc(path, out, lengthMs);
      break;
    case FileKind::Gym:
      DescribeGym(path, out, lengthMs);
      break;
    case FileKind::Other:
      break;
  }
  FinishAnswers(out, path, hostPath, lengthMs);
}

void DescribeBytes(FileKind kind, ByteView file, const char* path, TitleText* out,
                   const char16_t* hostPath, int* lengthMs) {
  if (out) out->codePage = TitleCodePage(kind);
  uint32_t offset = 0;
  switch (kind) {
    case FileKind::Mdx:
      if (out) MdxTitleFrom(file, *out);
      if (lengthMs) SongLengthFrom(file, nullptr, lengthMs);
      break;
    case FileKind::Mdc:
      if (out && MdcTitleOffset(file, &offset)) MdcTitleFrom(file.From(offset), *out);
      if (lengthMs) SongLengthFrom(file, &TranslateMdcToMdx, lengthMs);
      break;
    case FileKind::Nsf:
      if (out) NsfTitleFrom(file, CurrentSong(), *out);
      break;
    case FileKind::Spc:
      if (out) SpcTitleFrom(file, *out);
      if (lengthMs) SpcLengthFrom(file, lengthMs);
      break;
    case FileKind::Gym:
      if (out) GymTitleFrom(file, *out);
      if (lengthMs) GymLengthFrom(file, lengthMs);
      break;
    case FileKind::Other:
      break;
  }
  FinishAnswers(out, path ? path : "", hostPath, lengthMs);
}

}  // namespace

void ResetFileInfo() {
  CurrentFile[0] = '\0';
  InfoLock.Release();
}

void DescribeFile(const char* path, char* title, int* lengthMs) {
  TitleText text;
  DescribePath(path, StartAnswers(title, &text, lengthMs), nullptr, lengthMs);
}

void DescribeImage(FileKind kind, ByteView file, const char* path, char* title, int* lengthMs) {
  TitleText text;
  DescribeBytes(kind, file, path, StartAnswers(title, &text, lengthMs), nullptr, lengthMs);
}

void DescribeFileWide(const char* path, const char16_t* hostPath, char16_t* title,
                      size_t capacity, int* lengthMs) {
  TitleText text;
  DescribePath(path, StartWideAnswers(title, capacity, &text, lengthMs), hostPath, lengthMs);
}

void DescribeImageWide(FileKind kind, ByteView file, const char16_t* hostPath, char16_t* title,
                       size_t capacity, int* lengthMs) {
  TitleText text;
  DescribeBytes(kind, file, "", StartWideAnswers(title, capacity, &text, lengthMs), hostPath,
                lengthMs);
}

bool TakeInfoLockBounded() { return TakeInfoLock(); }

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
