#include <windows.h>

#include <atomic>
#include <cwchar>
#include <vector>

#include "host/entries.h"
#include "host/module_configuration.h"
#include "host/unicode_entries.h"
#include "hostapi/input_module.h"
#include "info/file_info.h"
#include "nsf/nsf_song.h"
#include "platform/bounded.h"
#include "platform/platform.h"
#include "playback/playback.h"
#include "prepare/scratch.h"
#include "settings/file_kind.h"

namespace orvela {

namespace {

// Written by Play while it holds the playback, read by GetFileInfo with no path, as
// CurrentFile is.
wchar_t HostFile[kHostPathUnits];
std::atomic<ShortNameLookup> PlayLookup{&SystemShortName};

const char16_t* Units(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }

// A file the ANSI side cannot open is read here, whole, with the wide functions.
void DescribeUnreachable(const Configuration& configuration, const wchar_t* path, wchar_t* title,
                         int* lengthMs) {
  auto* wideTitle = reinterpret_cast<char16_t*>(title);
  size_t capacity = title ? kUnicodeTitleUnits : 0;
  std::vector<uint8_t> bytes;
  if (!LoadWideFile(path, &bytes)) {
    // The answers of a file that cannot be opened.
    DescribeFileWide(configuration.songLengths, configuration.tagCodePage, "", Units(path),
                     wideTitle, capacity, lengthMs);
    return;
  }
  DescribeImageWide(configuration.songLengths, configuration.tagCodePage, KindOfWidePath(path),
                    ByteView(bytes.data(), bytes.size()), Units(path), wideTitle, capacity,
                    lengthMs);
}

// The NSF file played last as a copy: the host's path and the copy's.
wchar_t NsfCopyHostFile[kHostPathUnits];
char NsfCopyFile[kPathSize];

// An NSF file keeps its song when it is played again, known by its path. A copy's name
// says nothing of the file it holds (the next file's copy may take the same free name,
// this file's next copy another one): the file is known by the host's path instead.
void KnowNsfCopyByHostPath(const wchar_t* path, const char* copy) {
  bool again = NsfCopyFile[0] != '\0' && CompareNoCase(LastNsfPath, NsfCopyFile) == 0 &&
               lstrcmpiW(NsfCopyHostFile, path) == 0;
  CopyText(LastNsfPath, sizeof LastNsfPath, again ? copy : "");
  std::wcscpy(NsfCopyHostFile, path);
  CopyText(NsfCopyFile, sizeof NsfCopyFile, copy);
}

bool ResolvePlayPath(const void* hostPath, char* ansiPath) {
  auto* path = static_cast<const wchar_t*>(hostPath);
  if (wcsnlen(path, kHostPathUnits) >= kHostPathUnits) return false;
  std::wcscpy(HostFile, path);
  AnsiPathWay way = AnsiPathForPlaying(path, PlayLookup.load(), ansiPath);
  if (way == AnsiPathWay::Copy && KindOfPath(ansiPath) == FileKind::Nsf) {
    KnowNsfCopyByHostPath(path, ansiPath);
  }
  return way != AnsiPathWay::None;
}

}  // namespace

const wchar_t* CurrentHostFile() { return HostFile; }

void DescribeHostPath(const Configuration& configuration, const wchar_t* path,
                      ShortNameLookup lookup, wchar_t* title, int* lengthMs) {
  bool locked = TakeInfoLockBounded();
  char ansiPath[kPathSize] = "";
  wchar_t current[kHostPathUnits];
  bool reachable = true;
  if (!path || path[0] == L'\0') {
    // What plays: the ANSI path Play went on with, which reads the same bytes, and the
    // host's own path for the default title.
    CopyTextCut(ansiPath, sizeof ansiPath, CurrentFile);
    wcsncpy(current, HostFile, kHostPathUnits - 1);
    current[kHostPathUnits - 1] = L'\0';
    path = current;
  } else {
    reachable = AnsiPathForReading(path, lookup, ansiPath) != AnsiPathWay::None;
  }
  if (reachable) {
    DescribeFileWide(configuration.songLengths, configuration.tagCodePage, ansiPath, Units(path),
                     reinterpret_cast<char16_t*>(title), title ? kUnicodeTitleUnits : 0,
                     lengthMs);
  } else {
    DescribeUnreachable(configuration, path, title, lengthMs);
  }
  if (locked) InfoLock.Release();
}

int PlayHostPathWith(const Configuration& configuration, const wchar_t* path,
                     ShortNameLookup lookup) {
  // Play takes the lookup only once it holds the playback; one Play runs at a time.
  PlayLookup.store(lookup);
  int result = PlayHostPath(configuration, path, &ResolvePlayPath);
  PlayLookup.store(&SystemShortName);
  return result;
}

void GetFileInfoUnicode(const wchar_t* path, wchar_t* title, int* lengthMs) {
  DescribeHostPath(ModuleConfiguration, path, &SystemShortName, title, lengthMs);
}

int InfoBoxUnicode(const wchar_t*, void* parent) { return InfoBox(nullptr, parent); }

int IsOurFileUnicode(const wchar_t*) { return 0; }

int PlayUnicode(const wchar_t* path) {
  return PlayHostPathWith(ModuleConfiguration, path, &SystemShortName);
}

void QuitUnicode() {
  Quit();
  DeleteCopyScratch();
}

}  // namespace orvela
