// GetFileInfo and the description table behind it: one row per kind of file.
#include "info/file_info.h"

#include "info/info_readers.h"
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

// Both answers start empty; the title is null when the caller asks for none.
TitleText* StartAnswers(char* title, TitleText* text, int* lengthMs) {
  if (lengthMs) *lengthMs = 0;
  if (!title) return nullptr;
  *text = StartTitle(title, kTitleSize);
  return text;
}

// What the format did not give becomes the default.
void FinishAnswers(TitleText* title, const char* path, int* lengthMs) {
  if (title && title->length == 0) SetPathTitle(*title, path);
  if (lengthMs && *lengthMs == 0) *lengthMs = kDefaultLengthMs;
}

// How one kind of file is described: from its path, opening it once, and from its
// bytes in memory. Both give the same answers for a file holding those bytes; an
// output a file gives nothing for is left as it is (the caller's default follows).
struct FormatDescription {
  FileKind kind;
  void (*fromFile)(const char* path, const SongLengthSettings& lengths, TitleText* title,
                   int* lengthMs);
  void (*fromImage)(ByteView file, const SongLengthSettings& lengths, TitleText* title,
                    int* lengthMs);
};

// Adding a kind of file: a row here and the format's describers (info_readers.h). A
// kind without a row (FileKind::Other) gets the defaults.
constexpr FormatDescription kDescriptions[] = {
    {FileKind::Mdx, &DescribeMdx, &DescribeMdxImage},
    {FileKind::Mdc, &DescribeMdc, &DescribeMdcImage},
    {FileKind::Nsf, &DescribeNsf, &DescribeNsfImage},
    {FileKind::Spc, &DescribeSpc, &DescribeSpcImage},
    {FileKind::Gym, &DescribeGym, &DescribeGymImage},
};

const FormatDescription* DescriptionOf(FileKind kind) {
  for (const FormatDescription& row : kDescriptions) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

}  // namespace

void ResetFileInfo() {
  CurrentFile[0] = '\0';
  InfoLock.Release();
}

void DescribeFile(const SongLengthSettings& lengths, const char* path, char* title,
                  int* lengthMs) {
  if (!path) path = "";
  TitleText text;
  TitleText* out = StartAnswers(title, &text, lengthMs);
  if (const FormatDescription* row = DescriptionOf(KindOfPath(path))) {
    row->fromFile(path, lengths, out, lengthMs);
  }
  FinishAnswers(out, path, lengthMs);
}

void DescribeImage(const SongLengthSettings& lengths, FileKind kind, ByteView file,
                   const char* path, char* title, int* lengthMs) {
  TitleText text;
  TitleText* out = StartAnswers(title, &text, lengthMs);
  if (const FormatDescription* row = DescriptionOf(kind)) {
    row->fromImage(file, lengths, out, lengthMs);
  }
  FinishAnswers(out, path ? path : "", lengthMs);
}

void GetFileInfo(const SongLengthSettings& lengths, const char* path, char* title, int* lengthMs) {
  bool locked = TakeInfoLock();
  // Play may rewrite CurrentFile meanwhile: describe a copy of it.
  char current[kPathSize];
  if (!path || path[0] == '\0') {
    CopyTextCut(current, sizeof current, CurrentFile);
    path = current;
  }
  DescribeFile(lengths, path, title, lengthMs);
  // A lock this call did not take belongs to another caller.
  if (locked) InfoLock.Release();
}

}  // namespace orvela
