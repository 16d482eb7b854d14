/*
 * Passes playlist entries to the module as ANSI or UTF-16 text, as Host().unicode says.
 * widePlaylist runs parallel to playlist by index, and an empty or absent wide entry means that
 * the ANSI one is widened when needed. ReadWidePlaylist has to come before AddPlaylistFolders: it
 * supplies wideFolders, and it clears widePlaylist, to which the folders' files are then appended.
 */
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "folder_scan.h"
#include "host_state.h"
#include "options.h"
#include "terminal_text.h"
#include "unicode_mode.h"

namespace orvela::standin {

namespace {

// The record's entries as the Unicode mode calls them; the layout of the ANSI record.
struct WideEntries {
  int version;
  const char* description;
  // Only holds the place of nine pointers: with 4-byte pointers they fill 0x08 to 0x2B, which puts
  // GetFileInfo at 0x2C. The asserts below therefore stop a 64-bit build.
  void* fields[9];
  void (*GetFileInfo)(const wchar_t* path, wchar_t* title, int* lengthMs);
  int (*InfoBox)(const wchar_t* path, void* parent);
  int (*IsOurFile)(const wchar_t* path);
  int (*Play)(const wchar_t* path);
};
static_assert(offsetof(WideEntries, GetFileInfo) == 0x2C, "the host's record layout");
static_assert(offsetof(WideEntries, Play) == 0x38, "the host's record layout");

WideEntries* Wide() { return reinterpret_cast<WideEntries*>(Host().module); }

// The first call measures and the second fills. Empty text returns early because the API rejects a
// length of 0, and a failed conversion gives an empty string.
std::string Encode(UINT codePage, const std::wstring& text) {
  if (text.empty()) return std::string();
  int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n,
                        nullptr, nullptr);
  }
  return out;
}

std::wstring Decode(UINT codePage, const std::string& text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return wide;
}

std::wstring WidenAnsi(const std::string& text) { return Decode(CP_ACP, text); }


std::wstring WideEntry(int index) {
  const StandinHost& host = Host();
  if (index < 0 || index >= static_cast<int>(host.playlist.size())) return std::wstring();
  // Entries from the command line come with their own UTF-16 form; folder and
  // WM_COPYDATA entries are known only in the system's code page.
  if (index < static_cast<int>(host.widePlaylist.size()) && !host.widePlaylist[index].empty()) {
    // The path exactly as the user gave it, including characters the system's code page cannot
    // hold.
    return host.widePlaylist[index];
  }
  return WidenAnsi(host.playlist[index]);
}

}  // namespace

std::wstring WideOfUtf8(const std::string& utf8) { return Decode(CP_UTF8, utf8); }
std::string Utf8OfWide(const std::wstring& wide) { return Encode(CP_UTF8, wide); }

bool AddPlaylistFolders(std::string* error) {
  StandinHost& host = Host();
  const char* fileTypes = host.module->fileExtensions;
  // Differing folder counts mean that the wide command line gave no matching list, so the ANSI
  // folders are read instead.
  if (!host.unicode || host.wideFolders.size() != host.options.folders.size()) {
    return AddFolders(host.options.folders, fileTypes, &host.playlist, error);
  }
  std::vector<std::string> files;
  // Collected in a list of its own, so a failure here leaves both playlists untouched.
  if (!AddFolders(host.wideFolders, fileTypes, &files, error, FolderNames::Utf8)) return false;
  // The entries before have their own wide forms, or none (then their ANSI form is
  // widened); the folders' files have theirs, and an ANSI form as the host keeps one.
  host.widePlaylist.resize(host.playlist.size());
  // Both lists grow together: with 3 entries before, the first folder file gets index 3 in each.
  for (const std::string& file : files) {
    std::wstring wide = WideOfUtf8(file);
    host.playlist.push_back(Encode(CP_ACP, wide));
    host.widePlaylist.push_back(wide);
  }
  return true;
}

std::string AnsiEntry(int index) {
  const StandinHost& host = Host();
  return index >= 0 && index < static_cast<int>(host.playlist.size()) ? host.playlist[index]
                                                                      : std::string();
}

// All four bits must be set: 0x0F000101 is a Unicode version, 0x01000101 is not.
bool IsUnicodeVersion(int version) { return (version & kUnicodeRecordFlag) == kUnicodeRecordFlag; }

void ReadWidePlaylist() {
  StandinHost& host = Host();
  int count = 0;
  LPWSTR* wideArgs = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wideArgs) return;
  std::vector<std::string> arguments;
  // Starts at 1 to skip the program name, and goes through UTF-8 because the parser takes byte
  // strings.
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8OfWide(wideArgs[i]));
  LocalFree(wideArgs);
  // The same parse as the ANSI one, so the files line up with the playlist's.
  HostOptions wide;
  std::string error;
  if (!ParseHostArguments(arguments, &wide, &error)) return;
  if (wide.folders.size() == host.options.folders.size()) host.wideFolders = wide.folders;
  // With differing counts an index could pair a file with another's name, so widePlaylist is left
  // alone. The folders were judged separately just above and may already be taken.
  if (wide.playlist.size() != host.options.playlist.size()) return;
  host.widePlaylist.clear();
  for (const std::string& file : wide.playlist) host.widePlaylist.push_back(Decode(CP_UTF8, file));
}

int ModulePlay(int index) {
  if (Host().unicode) return Wide()->Play(WideEntry(index).c_str());
  return Host().module->Play(AnsiEntry(index).c_str());
}

std::string ModuleTitle(int index, int* length) {
  if (Host().unicode) {
    std::vector<wchar_t> title(kUnicodeTitleUnits, L'\0');
    // Kept in a variable of its own so that the pointer passed below stays valid during the call.
    std::wstring path = index < 0 ? std::wstring() : WideEntry(index);
    Wide()->GetFileInfo(index < 0 ? nullptr : path.c_str(), title.data(), length);
    // Ends the text inside the buffer even if the module filled all 2048 units.
    title.back() = L'\0';
    return Utf8OfWide(title.data());
  }
  std::vector<char> title(kUnicodeTitleUnits, '\0');
  std::string path = index < 0 ? std::string() : AnsiEntry(index);
  Host().module->GetFileInfo(index < 0 ? nullptr : path.c_str(), title.data(), length);
  title.back() = '\0';
  return title.data();
}

int ModuleInfoBox(int index, void* parent) {
  if (Host().unicode) return Wide()->InfoBox(WideEntry(index).c_str(), parent);
  return Host().module->InfoBox(AnsiEntry(index).c_str(), parent);
}

std::string HumanUnicodeTitle(const std::string& utf8) {
  if (LocaleIsUtf8(Host().options.terminalLocale)) return utf8;
  // Goes by way of UTF-16, since Windows converts between two code pages only through it.
  return Encode(CP_ACP, Decode(CP_UTF8, utf8));
}

}  // namespace orvela::standin
