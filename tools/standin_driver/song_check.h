// What the stand-in finds out about a song it is handed: whether the file can be read,
// and for an MDX song whether its PDX bank is where the driver would look and whether
// the offset table stays inside the file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"

namespace orvela::standin {

struct SongCheck {
  bool exists = false;
  const char* pdx = "unchecked";    // found, missing, none (no name in the header), unchecked
  const char* table = "unchecked";  // ok, bad, unchecked (not an MDX file, or unreadable)
  const char* body = "unchecked";   // plain or packed (an LZX image) for an MDX song
  const char* bank = "none";        // plain or packed when the bank was found
  std::string pdxName;              // the name as the header gives it
  std::string bankPath;             // the candidate that opened
};

// The file system as the check needs it; the Win32 side lives in song_files_win32.cpp.
struct SongFiles {
  // Up to limit bytes from the start of path; false when it cannot be opened or read.
  bool (*ReadPrefix)(const std::string& path, uint32_t limit, std::vector<uint8_t>* bytes);
};

// Songs are read up to this size: MDX offsets are 16 bits, so the table check needs
// at most 64 KiB past the header, and the stand-in plays nothing.
constexpr uint32_t kSongReadLimit = 1u << 20;

SongCheck CheckSong(const DriverCommandLine& command, const SongFiles& files);

// Offsets from the table's first byte: word 0 to the voices, then one per track. The
// table is inside when all its words lie in the body and no offset points past its
// end (the voices' may point at the very end: a song without voices). Songs have 16
// tracks, or 9 in the older layout whose track 0 starts right behind a 20-byte table.
bool OffsetTableInside(const uint8_t* body, size_t size);

// The tag of an LZX image at offset 4.
bool LooksPacked(const std::vector<uint8_t>& bytes, size_t offset);

}  // namespace orvela::standin
