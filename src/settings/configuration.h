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

extern FileTypeEntry FileTypeTable[kFileTypeCount];
extern char PdxSearchPaths[kPdxSearchPathCount][kPathSize];
extern char HostFileTypes[kHostFileTypesSize];
extern char IniPath[kPathSize];
extern char MDXDRVPath[kPathSize];

// Song lengths computed from the song itself (MDX and MDC): SongLoops is the loop count
// the driver plays a looping song to (1 to 99; 0 keeps the fixed default length), and
// SongFadeMs the fade the driver plays after it, added to such a song's length.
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
extern int SongLoops;
extern int SongFadeMs;

// Reads one key of the section into buffer (size bytes with the NUL), default when
// missing; answers the number of characters copied.
using IniReader = int (*)(const char* key, const char* defaultValue, char* buffer,
                          unsigned size, void* context);

// Fills the driver path, the file-type table, the host's file-type list and the PDX
// search paths from reader. Everything is cleared first, so it may run more than once.
void BuildConfiguration(IniReader reader, void* context);

// Every setting back to its state before loading: the tables zero-filled, IniPath and
// the driver path empty. The module loads once; tests start their cases from here.
void ResetSettings();

// Sets IniPath from the library's full path: its extension replaced by ".ini" (a name
// without extension gets ".ini" appended). An empty or over-long path leaves IniPath
// empty and answers false; every key then reads as its default.
bool SetIniPathFromLibrary(const char* libraryFullPath);

}  // namespace orvela
