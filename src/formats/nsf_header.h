// The NSF header as the module reads it, for song selection and for the title: the
// magic "NESM", the song count at byte 6, the start song at byte 7 and the name field
// at byte 14.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bounded.h"

namespace orvela {

constexpr uint32_t kNsfMagic = 0x4E45534D;  // "NESM" read big-endian
constexpr size_t kNsfSongCountAt = 6;
constexpr size_t kNsfStartSongAt = 7;
constexpr size_t kNsfNameAt = 14;
constexpr size_t kNsfNameSize = 32;
// Song selection reads the header as far as the start song; the title on to the end of
// the name field.
constexpr size_t kNsfSongHeadBytes = kNsfStartSongAt + 1;
constexpr size_t kNsfTitleHeadBytes = kNsfNameAt + kNsfNameSize;

struct NsfHeader {
  uint8_t songCount = 0;  // as the file holds it, 0 included
  uint8_t startSong = 0;
  ByteView name;          // the name field, as far as head holds it
};

// False unless head starts with the magic. The magic is all a header needs: a field
// that head ends before reads as 0 (an empty name), as a header read into a cleared
// buffer would.
inline bool ReadNsfHeader(ByteView head, NsfHeader* header) {
  uint32_t magic = 0;
  if (!head.BE32(0, &magic) || magic != kNsfMagic) return false;
  *header = NsfHeader();
  head.U8(kNsfSongCountAt, &header->songCount);
  head.U8(kNsfStartSongAt, &header->startSong);
  ByteView name = head.From(kNsfNameAt);
  if (name.size > kNsfNameSize) name.size = kNsfNameSize;
  header->name = name;
  return true;
}

}  // namespace orvela
