// GetFileInfo and the description table behind it: one row per kind of file.
#include "info/file_info.h"

#include "info/info_readers.h"
#include "info/title_text.h"
#include "platform/code_page.h"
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

// How one kind of file is described: from its path, opening it once, and from its
// bytes in memory. Both give the same answers for a file holding those bytes; an
// output a file gives nothing for is left as it is (the caller's default follows).
struct FormatDescription {
  FileKind kind;
  void (*fromFile)(const char* path, const SongLengthSettings& lengths, TitleText* title,
                   int* lengthMs);
  void (*fromImage)(ByteView file, const SongLengthSettings& lengths, TitleText* title,
                    int* lengthMs);
  // The title's text is Shift-JIS whatever the system (the X68000 formats); else it is
  // in the tag code page. Only UTF-16 titles decode it; byte titles pass it through.
  bool shiftJisText;
};

// Adding a kind of file: a row here and the format's describers (info_readers.h). A
// kind without a row (FileKind::Other) gets the defaults.
constexpr FormatDescription kDescriptions[] = {
    {FileKind::Mdx, &DescribeMdx, &DescribeMdxImage, true},
    {FileKind::Mdc, &DescribeMdc, &DescribeMdcImage, true},
    {FileKind::Nsf, &DescribeNsf, &DescribeNsfImage, false},
    {FileKind::Spc, &DescribeSpc, &DescribeSpcImage, false},
    {FileKind::Gym, &DescribeGym, &DescribeGymImage, false},
};

const FormatDescription* DescriptionOf(FileKind kind) {
  for (const FormatDescription& row : kDescriptions) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

// A wide title decodes the file's text: the X68000 formats carry Shift-JIS whatever
// system they are played on; the console formats' tags are in whatever code page their
// collection chose.
void SetTitleCodePage(const FormatDescription* row, unsigned tagCodePage, TitleText* title) {
  if (title) title->codePage = row && row->shiftJisText ? kShiftJisCodePage : tagCodePage;
}

void DescribePath(const SongLengthSettings& lengths, unsigned tagCodePage, const char* path,
                  TitleText* out, const char16_t* hostPath, int* lengthMs) {
  if (!path) path = "";
  const FormatDescription* row = DescriptionOf(KindOfPath(path));
  SetTitleCodePage(row, tagCodePage, out);
  if (row) row->fromFile(path, lengths, out, lengthMs);
  FinishAnswers(out, path, hostPath, lengthMs);
}

void DescribeBytes(const SongLengthSettings& lengths, unsigned tagCodePage, FileKind kind,
                   ByteView file, const char* path, TitleText* out, const char16_t* hostPath,
                   int* lengthMs) {
  const FormatDescription* row = DescriptionOf(kind);
  SetTitleCodePage(row, tagCodePage, out);
  if (row) row->fromImage(file, lengths, out, lengthMs);
  FinishAnswers(out, path ? path : "", hostPath, lengthMs);
}

}  // namespace

void ResetFileInfo() {
  CurrentFile[0] = '\0';
  InfoLock.Release();
}

void DescribeFile(const SongLengthSettings& lengths, const char* path, char* title,
                  int* lengthMs) {
  TitleText text;
  DescribePath(lengths, kSystemCodePage, path, StartAnswers(title, &text, lengthMs), nullptr,
               lengthMs);
}

void DescribeImage(const SongLengthSettings& lengths, FileKind kind, ByteView file,
                   const char* path, char* title, int* lengthMs) {
  TitleText text;
  DescribeBytes(lengths, kSystemCodePage, kind, file, path, StartAnswers(title, &text, lengthMs),
                nullptr, lengthMs);
}

void DescribeFileWide(const SongLengthSettings& lengths, unsigned tagCodePage, const char* path,
                      const char16_t* hostPath, char16_t* title, size_t capacity, int* lengthMs) {
  TitleText text;
  DescribePath(lengths, tagCodePage, path, StartWideAnswers(title, capacity, &text, lengthMs),
               hostPath, lengthMs);
}

void DescribeImageWide(const SongLengthSettings& lengths, unsigned tagCodePage, FileKind kind,
                       ByteView file, const char16_t* hostPath, char16_t* title, size_t capacity,
                       int* lengthMs) {
  TitleText text;
  DescribeBytes(lengths, tagCodePage, kind, file, "",
                StartWideAnswers(title, capacity, &text, lengthMs), hostPath, lengthMs);
}

bool TakeInfoLockBounded() { return TakeInfoLock(); }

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
