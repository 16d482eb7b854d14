// Settings read once at load from the INI file beside the library, section "MDXDRV".
#pragma once
#include <cstddef>

#include "platform/bounded.h"

namespace orvela {

constexpr int kFileTypeCount = 32;
constexpr int kPdxSearchPathCount = 32;
constexpr size_t kHostFileTypesSize = 2048;
constexpr size_t kDriverOptionsSize = 256;

constexpr const char* kIniSection = "MDXDRV";
constexpr const char* kDefaultDriverPath = "C:\\Program Files\\Winamp\\Plugins\\mdxdrv.exe /A2";
constexpr const char* kBuiltInTypeDescription = "MXDRV16y music file(*.mdx)";
constexpr const char* kBuiltInTypeExtensions = "MDX";
constexpr const char* kBuiltInTypeOptions = "/X";

struct FileTypeEntry {
  char typeDescription[kTextSize];
  char extensionList[kTextSize];
  char driverOptions[kDriverOptionsSize];
};

// Song lengths computed from the song itself (MDX and MDC): loops ("SongLoops") is the
// loop count the driver plays a looping song to (1 to 99; 0 keeps the fixed default
// length), and fadeMs ("SongFadeMs") the fade the driver plays after it, added to such
// a song's length.
constexpr int kSongLoopsMax = 99;
constexpr int kSongFadeMsMax = 600000;
struct SongLengthSettings {
  int loops = 0;
  int fadeMs = 0;
};
// Lengths are computed only for a loop count in range.
inline bool LengthsOn(const SongLengthSettings& lengths) {
  return lengths.loops >= 1 && lengths.loops <= kSongLoopsMax;
}

// The directories searched for PDX banks, in key order from slot 0, each ending with a
// path separator; the slots behind the last configured one are empty.
using PdxSearchPathList = char[kPdxSearchPathCount][kPathSize];

// Every setting of the module: one value, filled once at load by LoadConfiguration and
// owned by the top floor, which hands each floor below the part it needs. Read-only
// after loading.
struct Configuration {
  char iniPath[kPathSize];     // where the settings come from: the INI beside the library
  char mdxdrvPath[kPathSize];  // "MDXDRVPath": the driver and its fixed options
  FileTypeEntry fileTypeTable[kFileTypeCount];  // configured types, then empty ones
  PdxSearchPathList pdxSearchPaths;
  // The host's file-type list: extension list and description of each type, every
  // string with its NUL, ended by an empty string.
  char hostFileTypes[kHostFileTypesSize];
  SongLengthSettings songLengths;
  // "UnicodeHost" 1 hands the host the Unicode record (UTF-16 paths and titles, for
  // hosts that know it); 0, the default and what any other value reads as, the ANSI
  // record. "TagCodePage" decodes the NSF, SPC and GYM tags of the Unicode record's
  // titles: a code page the system has, else 0, the system's own.
  int unicodeHost;
  unsigned tagCodePage;
};
constexpr unsigned kCodePageMax = 65535;

// Reads one key of the section into buffer (size bytes with the NUL), default when
// missing; answers the number of characters copied.
using IniReader = int (*)(const char* key, const char* defaultValue, char* buffer,
                          unsigned size, void* context);

// Fills the driver path, the file-type table, the host's file-type list, the PDX search
// paths and the song length settings of configuration from reader. All of them are
// cleared first, so it may run more than once; iniPath stays as it is.
void BuildConfiguration(IniReader reader, void* context, Configuration* configuration);

// Sets iniPath (kPathSize bytes) from the library's full path: its extension replaced
// by ".ini" (a name without extension gets ".ini" appended). An empty or over-long path
// leaves iniPath empty and answers false; every key then reads as its default.
bool SetIniPathFromLibrary(char* iniPath, const char* libraryFullPath);

}  // namespace orvela
