/*
 * Examines a song file without playing it and reports the findings in a SongCheck. CheckSong reads
 * the song through the SongFiles callback, walks an MDX header to the body, checks the offset
 * table and the packing tag there, then tries to open the bank at each candidate path. A stage
 * that cannot go on returns early, leaving the later fields at their defaults.
 */
#include "song_check.h"

#include <cstring>

#include "byte_view.h"
#include "shift_jis.h"

namespace orvela::standin {
namespace {

bool HasMdxExtension(const std::string& path) {
  size_t dot = LastDot(path);
  size_t slash = LastSeparator(path);
  // A dot before the last separator belongs to a directory, as in "songs.v2\tune".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  if (ext.size() != 3) return false;
  // Setting bit 0x20 turns ASCII capitals into small letters, so .MDX and .mdx both match.
  return (ext[0] | 0x20) == 'm' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'x';
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = LastSeparator(path);
  // The separator is kept so that a file name can be appended directly: "C:\s\a.mdx" gives
  // "C:\s\".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool LooksPacked(const std::vector<uint8_t>& bytes, size_t offset) {
  ByteView view(bytes.data(), bytes.size());
  const uint8_t* tag = view.At(offset + 4, 4);
  return tag != nullptr && std::memcmp(tag, "LZX ", 4) == 0;
}

bool OffsetTableInside(const uint8_t* body, size_t size) {
  ByteView view(body, size);
  uint32_t voices = 0;
  uint32_t first = 0;
  if (!view.BE16(0, &voices) || !view.BE16(2, &first)) return false;
  // A 16-track table takes 2 + 2 * 16 = 34 bytes, so a first track at 20 would lie inside it; that
  // value marks the 9-track layout.
  uint32_t tracks = first == 2 + 2 * 9 ? 9 : 16;
  if (!view.Has(0, 2 + 2 * tracks) || voices > size) return false;
  for (uint32_t i = 0; i < tracks; ++i) {
    uint32_t offset = 0;
    if (!view.BE16(2 + 2 * i, &offset) || offset >= size) return false;
  }
  return true;
}

SongCheck CheckSong(const DriverCommandLine& command, const SongFiles& files) {
  SongCheck check;
  std::vector<uint8_t> bytes;
  if (!command.hasSong || !files.ReadPrefix(command.songPath, kSongReadLimit, &bytes)) {
    return check;
  }
  check.exists = true;
  if (!HasMdxExtension(command.songPath)) return check;

  // Header: title up to 0x1A, bank name up to NUL, then the body.
  const uint8_t* start = bytes.data();
  const void* eof = std::memchr(start, 0x1A, bytes.size());
  const void* nul = eof ? std::memchr(static_cast<const uint8_t*>(eof) + 1, 0,
                                      bytes.size() - (static_cast<const uint8_t*>(eof) + 1 - start))
                        : nullptr;
  if (nul == nullptr) {
    check.table = "bad";  // no header end: nothing after it can be found either
    return check;
  }
  const uint8_t* nameStart = static_cast<const uint8_t*>(eof) + 1;
  const uint8_t* nameEnd = static_cast<const uint8_t*>(nul);
  check.pdxName.assign(reinterpret_cast<const char*>(nameStart), nameEnd - nameStart);
  size_t bodyOffset = static_cast<size_t>(nameEnd + 1 - start);
  check.table = OffsetTableInside(start + bodyOffset, bytes.size() - bodyOffset) ? "ok" : "bad";
  check.body = LooksPacked(bytes, bodyOffset) ? "packed" : "plain";

  if (check.pdxName.empty()) {
    check.pdx = "none";
    return check;
  }
  // With " /U " the driver looks there only; without it, beside the song and then by
  // the bare name (relative to its current directory, or absolute).
  std::vector<std::string> places;
  if (!command.pdxDirectory.empty()) {
    places.push_back(command.pdxDirectory);
  } else {
    std::string own = DirectoryOf(command.songPath);
    if (!own.empty()) places.push_back(own);
    places.push_back(std::string());
  }
  check.pdx = "missing";
  std::vector<uint8_t> bank;
  // The first candidate that opens wins. For the song "C:\s\a.mdx" with bank name "DRUM" and no
  // bank directory, the order is C:\s\DRUM, C:\s\DRUM.PDX, DRUM, DRUM.PDX.
  for (const std::string& place : places) {
    for (const char* suffix : {"", ".PDX"}) {
      std::string candidate = place + check.pdxName + suffix;
      // A short prefix is enough, as LooksPacked at offset 0 looks no further than byte 7.
      if (files.ReadPrefix(candidate, 64, &bank)) {
        check.pdx = "found";
        check.bankPath = candidate;
        check.bank = LooksPacked(bank, 0) ? "packed" : "plain";
        return check;
      }
    }
  }
  return check;
}

}  // namespace orvela::standin
