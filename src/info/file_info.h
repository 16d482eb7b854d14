// Titles and lengths for the host's playlist.
#pragma once
#include <cstdint>

#include "platform/bounded.h"
#include "info/title_text.h"
#include "platform/try_lock.h"
#include "settings/configuration.h"
#include "settings/file_kind.h"

namespace orvela {

// The host hands a title buffer without its size. Every title the module writes fits
// this many bytes with its NUL: the format texts stay far below it, the parenthesised
// default of any path the host can hold (259 characters) fits whole, and only a longer
// path's default is cut (at a character boundary, keeping the closing parenthesis).
constexpr size_t kTitleSize = kPathSize + 2;
// The length reported when the format gives none: five minutes.
constexpr int kDefaultLengthMs = 300000;

// The path Play received last (at most 259 characters).
extern char CurrentFile[kPathSize];

// Try-lock word, 1 = free, that keeps GetFileInfo calls from overlapping.
extern TryLock InfoLock;
// How long GetFileInfo waits for InfoLock. The readers share no state, so after this
// bound a caller goes on without the lock rather than hang the host's thread.
constexpr unsigned kInfoLockWaitMs = 2000;

// Back to the state at load: no current file, InfoLock free.
void ResetFileInfo();

// The host's entry, with the length settings of the module: path null or empty means
// CurrentFile; title and lengthMs may be null.
void GetFileInfo(const SongLengthSettings& lengths, const char* path, char* title, int* lengthMs);

// The work behind GetFileInfo, without the lock. title (kTitleSize bytes) and lengthMs
// may be null; then that answer is neither computed nor written.
void DescribeFile(const SongLengthSettings& lengths, const char* path, char* title,
                  int* lengthMs);

// DescribeFile for a file whose bytes are all in memory: the answers DescribeFile gives
// for a file of that kind holding them, path serving only the default title.
void DescribeImage(const SongLengthSettings& lengths, FileKind kind, ByteView file,
                   const char* path, char* title, int* lengthMs);

// The title in UTF-16 for the host's Unicode record (capacity units with the NUL): the
// file read through path (an ANSI path the module can open), the default title made
// of hostPath, the host's own UTF-16 path. The length as DescribeFile gives it.
// tagCodePage decodes the tags of the formats whose text is not Shift-JIS (0: the
// system's code page).
void DescribeFileWide(const SongLengthSettings& lengths, unsigned tagCodePage, const char* path,
                      const char16_t* hostPath, char16_t* title, size_t capacity, int* lengthMs);
// The same for a file whose bytes are all in memory, of the given kind.
void DescribeImageWide(const SongLengthSettings& lengths, unsigned tagCodePage, FileKind kind,
                       ByteView file, const char16_t* hostPath, char16_t* title, size_t capacity,
                       int* lengthMs);

// Takes InfoLock as GetFileInfo does, waiting at most kInfoLockWaitMs; false when the
// wait ran out (the caller then goes on without it and must not release it).
bool TakeInfoLockBounded();

}  // namespace orvela
