// The only seam between the portable core and the operating system.
// The Win32 side maps each file mode to its exact CreateFileA flags; the POSIX side
// does its nearest (share modes are a Windows matter and are tested under Wine).
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvela {

enum class FileMode {
  ReadShareRead,            // read only, others may read; existing files only
  ReadShareReadSequential,  // the same with the sequential-scan hint (whole-file loads)
  CreateNewShareAll,        // read and write, others may read and write; fails if it exists
};

enum class OpenStatus { Opened, AlreadyExists, Failed };

class File {
 public:
  File() = default;
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = kInvalid; }
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.handle_;
      other.handle_ = kInvalid;
    }
    return *this;
  }

  // status, when given, tells an existing name apart from other failures.
  static File Open(const char* path, FileMode mode, OpenStatus* status = nullptr);

  bool IsOpen() const { return handle_ != kInvalid; }
  // false on failure; *got is the count actually transferred.
  bool Read(void* buffer, uint32_t size, uint32_t* got);
  bool Write(const void* buffer, uint32_t size, uint32_t* written);
  bool SeekTo(uint32_t offset);
  // false when the size is unknown or is 0xFFFFFFFF bytes or more (the system's
  // 32-bit answer cannot tell that size from a failure).
  bool Size(uint32_t* size);
  void Close();

 private:
  static constexpr intptr_t kInvalid = -1;
  intptr_t handle_ = kInvalid;
};

// The temporary directory, ending in a separator. Returns its length, or 0 when it
// cannot be had or does not fit size bytes with the NUL (buffer is then empty).
uint32_t TempDirectory(char* buffer, uint32_t size);

bool DeletePath(const char* path);

// Whether something other than a folder exists at path.
bool IsFileAt(const char* path);

// Lead byte of a double-byte character in the ANSI code page.
bool IsLeadByte(unsigned char byte);
// Native builds only: the code page the lead-byte test follows (932 by default,
// 0 for a single-byte code page). The Win32 side always asks the system.
void SetLeadByteCodePage(unsigned codePage);
// Native builds only: the code page SetLeadByteCodePage chose (0 on Win32).
unsigned LeadByteCodePageNow();

// Native builds only: whether opening a file for reading that is not there under its
// exact name takes the one in its folder whose name differs only in ASCII case, as
// Windows, where the player runs, matches names (off by default: the native tools
// that stand for the player turn it on). Win32 always matches so.
void SetFileNamesIgnoreCase(bool on);

// The seam's own state back to how a process starts: natively the lead-byte test
// follows code page 932 again and names match exactly. Nothing to do on Win32, where
// the system holds it.
void ResetPlatform();

// The system's case-insensitive comparison (lstrcmpiA on Windows); 0 when equal.
int CompareNoCase(const char* a, const char* b);

void SleepMs(unsigned milliseconds);

}  // namespace orvela
