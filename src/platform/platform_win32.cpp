#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/ansi_form_win32.h"
#include "platform/platform.h"

namespace orvela {

namespace {
HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }
}  // namespace

File File::Open(const char* path, FileMode mode, OpenStatus* status) {
  DWORD access = GENERIC_READ;
  DWORD share = FILE_SHARE_READ;
  DWORD disposition = OPEN_EXISTING;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  switch (mode) {
    case FileMode::ReadShareRead:
      break;
    case FileMode::ReadShareReadSequential:
      flags |= FILE_FLAG_SEQUENTIAL_SCAN;
      break;
    case FileMode::CreateNewShareAll:
      access = GENERIC_READ | GENERIC_WRITE;
      share = FILE_SHARE_READ | FILE_SHARE_WRITE;
      // CREATE_NEW refuses an existing name, so no file is ever overwritten through this mode.
      disposition = CREATE_NEW;
      break;
  }
  HANDLE h = CreateFileA(path, access, share, nullptr, disposition, flags, nullptr);
  File file;
  if (h == INVALID_HANDLE_VALUE) {
    if (status) {
      // Fetched at once, since a later system call may overwrite the error code.
      DWORD error = GetLastError();
      *status = (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                    ? OpenStatus::AlreadyExists
                    : OpenStatus::Failed;
    }
    return file;
  }
  if (status) *status = OpenStatus::Opened;
  file.handle_ = reinterpret_cast<intptr_t>(h);
  return file;
}

bool File::Read(void* buffer, uint32_t size, uint32_t* got) {
  DWORD n = 0;
  // At the end of a file ReadFile succeeds with n at 0, so the end shows in *got and not in the
  // answer. An unopened file also leaves n at 0, but answers false.
  BOOL ok = IsOpen() && ReadFile(AsHandle(handle_), buffer, size, &n, nullptr);
  if (got) *got = n;
  return ok != FALSE;
}

bool File::Write(const void* buffer, uint32_t size, uint32_t* written) {
  DWORD n = 0;
  BOOL ok = IsOpen() && WriteFile(AsHandle(handle_), buffer, size, &n, nullptr);
  if (written) *written = n;
  return ok != FALSE;
}

bool File::SeekTo(uint32_t offset) {
  if (!IsOpen()) return false;
  LONG high = 0;
  // With a high word given, INVALID_SET_FILE_POINTER is also a valid low word: only
  // the error code tells them apart, so it is cleared first.
  SetLastError(NO_ERROR);
  // Because high is passed, the offset counts as the low half of a 64-bit distance: 0x80000000
  // moves 2 GB forward, not backward as a negative LONG would.
  DWORD r = SetFilePointer(AsHandle(handle_), static_cast<LONG>(offset), &high, FILE_BEGIN);
  return !(r == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

bool File::Size(uint32_t* size) {
  if (!IsOpen()) return false;
  // A nonzero high word means 4 GB or more, which *size cannot hold.
  DWORD high = 0;
  DWORD low = GetFileSize(AsHandle(handle_), &high);
  // INVALID_FILE_SIZE is the system's "invalid size" answer; a file of exactly that
  // many bytes is refused with it, as on the POSIX side.
  if (low == INVALID_FILE_SIZE || high != 0) return false;
  *size = low;
  return true;
}

void File::Close() {
  if (IsOpen()) {
    CloseHandle(AsHandle(handle_));
    handle_ = kInvalid;
  }
}

bool ExactOrShortAnsiForm(const wchar_t* path, char* out, size_t size) {
  if (ExactAnsiForm(path, out, size)) return true;
  wchar_t shortForm[MAX_PATH + 2];
  DWORD n = GetShortPathNameW(path, shortForm, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return false;
  const size_t length = std::wcslen(path);
  if (length > 0 && path[length - 1] == L'\\' && shortForm[n - 1] != L'\\') {
    shortForm[n++] = L'\\';
    shortForm[n] = L'\0';
  }
  return ExactAnsiForm(shortForm, out, size);
}

namespace {

// A temporary folder whose name the ANSI code page cannot hold (a user name in another
// script) has an ANSI form with '?' in it, which names no folder: then its short name.
bool ExactAnsiTempPath(char* ansi, size_t size) {
  wchar_t wide[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, wide);
  return n > 0 && n <= MAX_PATH && ExactOrShortAnsiForm(wide, ansi, size);
}

}  // namespace

uint32_t TempDirectory(char* buffer, uint32_t size) {
  if (size == 0) return 0;
  char exact[2 * MAX_PATH + 2];
  if (ExactAnsiTempPath(exact, sizeof exact)) {
    size_t n = std::strlen(exact);
    if (n >= size) {
      buffer[0] = '\0';
      return 0;
    }
    std::memcpy(buffer, exact, n + 1);
    return static_cast<uint32_t>(n);
  }
  DWORD n = GetTempPathA(size, buffer);
  if (n == 0 || n >= size) {
    buffer[0] = '\0';
    return 0;
  }
  return n;
}

bool DeletePath(const char* path) { return DeleteFileA(path) != FALSE; }

bool IsFileAt(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

void SetLeadByteCodePage(unsigned) {}

unsigned LeadByteCodePageNow() { return 0; }

void SetFileNamesIgnoreCase(bool) {}

void ResetPlatform() {}

int CompareNoCase(const char* a, const char* b) { return lstrcmpiA(a, b); }

void SleepMs(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace orvela
