#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace orvela {

namespace {
// What a Japanese Windows answers, where the module's users are.
constexpr unsigned kStartCodePage = 932;
unsigned LeadByteCodePage = kStartCodePage;
bool NamesIgnoreCase = false;

// The name in path's folder that equals its last part but for ASCII case, the first in
// byte order when the folder holds several; empty when none.
std::string NameIgnoringCase(const char* path) {
  const char* slash = std::strrchr(path, '/');
  std::string folder = slash ? std::string(path, static_cast<size_t>(slash - path) + 1) : "";
  const char* name = slash ? slash + 1 : path;
  if (*name == '\0') return "";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                          &::closedir);
  if (!dir) return "";
  std::string best;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (::strcasecmp(entry->d_name, name) == 0 &&
        (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0)) {
      best = entry->d_name;
    }
  }
  return best.empty() ? "" : folder + best;
}
}  // namespace

File File::Open(const char* path, FileMode mode, OpenStatus* status) {
  int flags = O_RDONLY;
  if (mode == FileMode::CreateNewShareAll) flags = O_RDWR | O_CREAT | O_EXCL;
  int fd = ::open(path, flags | O_CLOEXEC, 0644);
  if (fd < 0 && errno == ENOENT && NamesIgnoreCase && mode != FileMode::CreateNewShareAll) {
    std::string other = NameIgnoringCase(path);
    if (!other.empty()) fd = ::open(other.c_str(), flags | O_CLOEXEC, 0644);
  }
  File file;
  if (fd < 0) {
    if (status) *status = (errno == EEXIST) ? OpenStatus::AlreadyExists : OpenStatus::Failed;
    return file;
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {  // Windows cannot open a directory as a file
    ::close(fd);
    if (status) *status = OpenStatus::Failed;
    return file;
  }
  if (status) *status = OpenStatus::Opened;
  file.handle_ = fd;
  return file;
}

bool File::Read(void* buffer, uint32_t size, uint32_t* got) {
  uint32_t total = 0;
  bool ok = IsOpen();
  // One read may deliver less than was asked, so the loop runs until size bytes are in or the file
  // ends. Ending early is still success: with 5 bytes left and 8 asked for, the answer is true and
  // *got is 5.
  while (ok && total < size) {
    ssize_t n = ::read(static_cast<int>(handle_), static_cast<char*>(buffer) + total, size - total);
    if (n < 0) {
      // A signal came before any byte was moved; the same request is simply made again.
      if (errno == EINTR) continue;
      ok = false;
    } else if (n == 0) {
      break;
    } else {
      total += static_cast<uint32_t>(n);
    }
  }
  if (got) *got = total;
  return ok;
}

bool File::Write(const void* buffer, uint32_t size, uint32_t* written) {
  uint32_t total = 0;
  bool ok = IsOpen();
  while (ok && total < size) {
    ssize_t n = ::write(static_cast<int>(handle_), static_cast<const char*>(buffer) + total, size - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      total += static_cast<uint32_t>(n);
    }
  }
  if (written) *written = total;
  return ok;
}

bool File::SeekTo(uint32_t offset) {
  return IsOpen() && ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool File::Size(uint32_t* size) {
  struct stat st;
  if (!IsOpen() || fstat(static_cast<int>(handle_), &st) != 0) return false;
  // The limit matches the Win32 side, where 0xFFFFFFFF is the failure answer.
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFEull) return false;
  *size = static_cast<uint32_t>(st.st_size);
  return true;
}

void File::Close() {
  if (IsOpen()) {
    ::close(static_cast<int>(handle_));
    // The destructor closes too; without this a descriptor closed by hand would be closed twice,
    // perhaps after the system had given its number to another file.
    handle_ = kInvalid;
  }
}

uint32_t TempDirectory(char* buffer, uint32_t size) {
  if (size == 0) return 0;
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, which also keeps dir[n - 1] inside the text.
  if (!dir || !*dir) dir = "/tmp";
  size_t n = std::strlen(dir);
  bool needsSeparator = dir[n - 1] != '/';
  // Room for the text, a missing separator and the NUL: "/tmp" needs 4 + 1 + 1 = 6 bytes and
  // answers 5.
  if (n + (needsSeparator ? 1 : 0) + 1 > size) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, dir, n);
  if (needsSeparator) buffer[n++] = '/';
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

bool DeletePath(const char* path) { return ::unlink(path) == 0; }

bool IsFileAt(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsLeadByte(unsigned char byte) {
  switch (LeadByteCodePage) {
    case 932:  // Shift-JIS
      // Two ranges, because the bytes from 0xA1 to 0xDF between them are single-byte katakana.
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:  // GBK
    case 949:  // Unified Hangul
    case 950:  // Big5
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

void SetLeadByteCodePage(unsigned codePage) { LeadByteCodePage = codePage; }

unsigned LeadByteCodePageNow() { return LeadByteCodePage; }

void SetFileNamesIgnoreCase(bool on) { NamesIgnoreCase = on; }

void ResetPlatform() {
  LeadByteCodePage = kStartCodePage;
  NamesIgnoreCase = false;
}

int CompareNoCase(const char* a, const char* b) { return ::strcasecmp(a, b); }

void SleepMs(unsigned milliseconds) {
  struct timespec ts;
  ts.tv_sec = milliseconds / 1000;
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // nanosleep leaves the time still to go in ts, so an interrupted sleep resumes instead of
  // starting over.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace orvela
