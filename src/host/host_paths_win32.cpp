#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host_paths.h"
#include "formats/mdc_layout.h"
#include "formats/mdx_file.h"
#include "platform/ansi_form_win32.h"
#include "platform/bounded.h"
#include "platform/code_page.h"
#include "prepare/scratch.h"
#include "settings/file_kind.h"
#include "settings/paths.h"

namespace orvela {

namespace {

// The longest extension a copy keeps (the file kind goes by it).
constexpr size_t kCopyExtensionMax = 15;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }

// The directory of path, up to and including its last separator.
std::wstring DirectoryPart(const std::wstring& path) {
  size_t cut = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) cut = i + 1;
  }
  return path.substr(0, cut);
}

// The extension as plain ASCII letters and digits, or empty.
std::string AsciiExtension(const std::wstring& path) {
  size_t dot = std::wstring::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) dot = std::wstring::npos;
    if (path[i] == L'.') dot = i;
  }
  if (dot == std::wstring::npos) return std::string();
  std::string ext;
  for (size_t i = dot + 1; i < path.size(); ++i) {
    wchar_t c = path[i];
    bool plain = (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    if (!plain || ext.size() >= kCopyExtensionMax) return std::string();
    ext += static_cast<char>(c);
  }
  return ext;
}

// A scratch file of the pattern holding bytes; its path stays in slot.
bool WriteCopy(char* slot, const std::string& pattern, const std::vector<uint8_t>& bytes) {
  File file = CreateScratchFile(slot, pattern.c_str());
  if (!file.IsOpen()) return false;
  if (!WriteWhole(file, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    DeletePath(slot);
    slot[0] = '\0';
    return false;
  }
  return true;
}

// The bank beside the song, found as the driver would look beside it: the name as the
// song gives it, then with ".PDX". The song's name for it is Shift-JIS, whatever the
// system's code page, matched here against the folder's UTF-16 names.
bool LoadBankBeside(const std::wstring& songPath, const uint8_t* name, size_t nameLength,
                    std::vector<uint8_t>* bank) {
  if (nameLength == 0 || nameLength >= kPathSize) return false;
  std::vector<char16_t> units(nameLength);
  size_t n = DecodeText(kShiftJisCodePage, name, nameLength, units.data(), units.size());
  if (n == 0) return false;
  std::wstring candidate = DirectoryPart(songPath);
  candidate.append(reinterpret_cast<const wchar_t*>(units.data()), n);
  return LoadWideFile(candidate.c_str(), bank) || LoadWideFile((candidate + L".PDX").c_str(), bank);
}

bool MdxBankName(const std::vector<uint8_t>& song, size_t* at, size_t* length) {
  MdxParts parts;
  if (!SplitMdx(ByteView(song.data(), song.size()), &parts)) return false;
  *at = static_cast<size_t>(parts.pdxName.data - song.data());
  *length = parts.pdxName.size;
  return true;
}

bool MdcBankName(const std::vector<uint8_t>& song, size_t* at, size_t* length) {
  ByteView image(song.data(), song.size());
  MdcHeader header;
  ByteView name;
  if (!ReadMdcHeader(image, &header) || !MdcPdxName(image, header, &name)) return false;
  *at = header.pdxName;
  *length = name.size;
  return true;
}

// Where an MDX or MDC song names its bank: the name's offset and length in the song.
bool BankNameField(FileKind kind, const std::vector<uint8_t>& song, size_t* at, size_t* length) {
  return (kind == FileKind::Mdx && MdxBankName(song, at, length)) ||
         (kind == FileKind::Mdc && MdcBankName(song, at, length));
}

// The song names the bank's copy instead of the bank. An MDX song takes a name of any
// length; an MDC song's name lies among offsets that must not move, so the copy's name
// (without ".pdx", which the search adds) goes over it only when it fits.
bool RenameBank(FileKind kind, std::vector<uint8_t>* song, size_t at, size_t length,
                const char* bankCopy) {
  std::string name = bankCopy + DirectoryPartLength(bankCopy);
  if (kind == FileKind::Mdx) {
    song->erase(song->begin() + at, song->begin() + at + length);
    song->insert(song->begin() + at, name.begin(), name.end());
    return true;
  }
  name = name.substr(0, name.rfind('.'));
  if (name.size() > length) return false;
  std::memset(song->data() + at, 0, length);
  std::memcpy(song->data() + at, name.data(), name.size());
  return true;
}

// Where the song is read as it is or by its short name, the search beside it looks for
// the bank by the song's bytes for its name, read in the system's code page. A bank
// whose Shift-JIS name that code page cannot hold lies there all the same, and only
// the wide functions find it: then the song and the bank go as copies.
bool BankOnlyWideFinds(const wchar_t* path, const char* ansiPath) {
  std::wstring songPath = path;
  FileKind kind = KindOfWidePath(path);
  std::vector<uint8_t> song;
  if ((kind != FileKind::Mdx && kind != FileKind::Mdc) || !LoadWideFile(path, &song)) return false;
  size_t at = 0;
  size_t length = 0;
  if (!BankNameField(kind, song, &at, &length) || length == 0 || length >= kPathSize) return false;
  // The song's folder: a trail byte 0x5C in the song's own name (表, ソ, ... in code
  // page 932) belongs to its character and ends no folder.
  std::string beside(ansiPath, DirectoryPartLength(ansiPath));
  beside.append(reinterpret_cast<const char*>(song.data() + at), length);
  if (GetFileAttributesA(beside.c_str()) != INVALID_FILE_ATTRIBUTES ||
      GetFileAttributesA((beside + ".PDX").c_str()) != INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  std::vector<uint8_t> bank;
  return LoadBankBeside(songPath, song.data() + at, length, &bank);
}

bool CopyForDriver(const wchar_t* path, char* ansiPath) {
  std::wstring songPath = path;
  std::string ext = AsciiExtension(songPath);
  std::vector<uint8_t> song;
  if (ext.empty() || !LoadWideFile(path, &song)) return false;
  FileKind kind = KindOfExtension(ext.c_str());
  size_t at = 0;
  size_t length = 0;
  std::vector<uint8_t> bank;
  if (BankNameField(kind, song, &at, &length) &&
      LoadBankBeside(songPath, song.data() + at, length, &bank) &&
      WriteCopy(CopyBankScratchSlot, "%stmp_%d.pdx", bank) &&
      !RenameBank(kind, &song, at, length, CopyBankScratchSlot)) {
    DeleteCopyScratch();
  }
  if (!WriteCopy(CopySongScratchSlot, "%stmp_%d." + ext, song)) {
    DeleteCopyScratch();
    return false;
  }
  return CopyText(ansiPath, kPathSize, CopySongScratchSlot);
}

}  // namespace

std::wstring LongPathForm(const wchar_t* path) {
  std::wstring given = path;
  if (given.size() < MAX_PATH || given.compare(0, 4, L"\\\\?\\") == 0 ||
      given.compare(0, 4, L"\\\\.\\") == 0) {
    return given;
  }
  // The prefix turns the system's own path clean-up off: "..", "." and '/' are resolved
  // here first.
  DWORD need = GetFullPathNameW(path, 0, nullptr, nullptr);
  if (need == 0) return given;
  std::wstring full(need, L'\0');
  DWORD n = GetFullPathNameW(path, need, &full[0], nullptr);
  if (n == 0 || n >= need) return given;
  full.resize(n);
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  return given;
}

bool LoadWideFile(const wchar_t* path, std::vector<uint8_t>* bytes) {
  HANDLE file = CreateFileW(LongPathForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file, nullptr);
  bool ok = size != INVALID_FILE_SIZE && size <= kWideFileLimit;
  if (ok) {
    bytes->resize(size);
    DWORD got = 0;
    ok = size == 0 || (ReadFile(file, bytes->data(), size, &got, nullptr) && got == size);
  }
  CloseHandle(file);
  return ok;
}

FileKind KindOfWidePath(const wchar_t* path) {
  return KindOfExtension(AsciiExtension(path).c_str());
}

unsigned long SystemShortName(const wchar_t* path, wchar_t* shortPath, unsigned long size) {
  return GetShortPathNameW(path, shortPath, size);
}

AnsiPathWay AnsiPathForReading(const wchar_t* path, ShortNameLookup lookup, char* ansiPath) {
  ansiPath[0] = '\0';
  if (!path || path[0] == L'\0') return AnsiPathWay::None;
  if (ExactAnsiForm(path, ansiPath, kPathSize)) return AnsiPathWay::Exact;
  wchar_t shortPath[kHostPathUnits];
  unsigned long n = lookup ? lookup(path, shortPath, kHostPathUnits) : 0;
  if (n > 0 && n < kHostPathUnits && ExactAnsiForm(shortPath, ansiPath, kPathSize)) {
    return AnsiPathWay::ShortName;
  }
  ansiPath[0] = '\0';
  return AnsiPathWay::None;
}

AnsiPathWay AnsiPathForPlaying(const wchar_t* path, ShortNameLookup lookup, char* ansiPath) {
  DeleteCopyScratch();
  AnsiPathWay way = AnsiPathForReading(path, lookup, ansiPath);
  if (way != AnsiPathWay::None) {
    if (BankOnlyWideFinds(path, ansiPath) && CopyForDriver(path, ansiPath)) return AnsiPathWay::Copy;
    return way;
  }
  if (CopyForDriver(path, ansiPath)) return AnsiPathWay::Copy;
  ansiPath[0] = '\0';
  return AnsiPathWay::None;
}

}  // namespace orvela
