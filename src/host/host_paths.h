// The Unicode host's UTF-16 paths as the ANSI paths everything below the entries takes:
// the readers, the PDX search, the preparations and the driver's command line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/file_kind.h"

namespace orvela {

// The system's short-name lookup, or a stand-in for it: answers as GetShortPathNameW
// does (the length written, 0 when there is no short name, more than size when it does
// not fit).
using ShortNameLookup = unsigned long (*)(const wchar_t* path, wchar_t* shortPath,
                                          unsigned long size);
unsigned long SystemShortName(const wchar_t* path, wchar_t* shortPath, unsigned long size);

enum class AnsiPathWay {
  Exact,      // the ANSI code page holds the path as it is
  ShortName,  // its short 8.3 form, which the ANSI code page holds
  Copy,       // a copy in the scratch folder (playing only)
  None,       // no ANSI path to the file
};

// The largest file read whole through the wide functions (a song or bank to copy, a file
// described from memory): far beyond any real MDX, MDC, PDX, NSF, SPC or GYM file, and a
// bound on the memory it takes.
constexpr uint32_t kWideFileLimit = 64u << 20;

// The form of path that the wide file functions open at any length: a path of 260 units
// or more made absolute and given the system's extended-length prefix ("\\?\", or
// "\\?\UNC\" for a share), without which the system refuses it; any other path, and
// one that has the prefix already, as it is.
std::wstring LongPathForm(const wchar_t* path);

// The whole file at path into bytes, opened by its UTF-16 name at any length; false when it can't be
// opened or read, or is larger than kWideFileLimit.
bool LoadWideFile(const wchar_t* path, std::vector<uint8_t>* bytes);

// The kind of the file at path by its extension, read from the UTF-16 path itself: a
// path of any length the host hands over, which no ANSI buffer needs to hold.
FileKind KindOfWidePath(const wchar_t* path);

// The longest host path taken (UTF-16 units with the NUL): the host's own limit.
constexpr size_t kHostPathUnits = 1024;

// The path itself when the ANSI code page holds it exactly, else its short name.
// ansiPath: kPathSize bytes, empty with None.
AnsiPathWay AnsiPathForReading(const wchar_t* path, ShortNameLookup lookup, char* ansiPath);

// For Play: as for reading, and where that finds none, a copy of the song in the scratch
// folder under a scratch name, with its PDX bank copied beside it when the bank lies
// beside the song (the song's name for it rewritten to the copy's). The copies of the
// previous such Play go first. A song reached as it is or by its short name is copied
// too when its bank lies beside it under a Shift-JIS name only the wide functions
// find (a Japanese name on a Western system).
AnsiPathWay AnsiPathForPlaying(const wchar_t* path, ShortNameLookup lookup, char* ansiPath);

}  // namespace orvela
