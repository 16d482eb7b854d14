/*
 * Reads a file's head once and serves later fields from it, returning to the file just for bytes
 * beyond it.
 */
#include "info/header_reads.h"

namespace orvela {

ByteView ReadHead(File& file, uint8_t* buffer, uint32_t size) {
  uint32_t got = 0;
  if (!file.Read(buffer, size, &got) || got > size) return ByteView(buffer, 0);
  return ByteView(buffer, got);
}

ByteView ReadAt(File& file, ByteView head, uint32_t headCapacity, uint32_t offset,
                uint8_t* buffer, uint32_t size) {
  // An empty head from a failed read counts as whole too, so no second read is tried.
  bool wholeFile = head.size < headCapacity;
  if (wholeFile || head.Has(offset, size)) return head.Slice(offset, size);
  uint32_t got = 0;
  if (!file.SeekTo(offset) || !file.Read(buffer, size, &got) || got > size) {
    return ByteView(buffer, 0);
  }
  return ByteView(buffer, got);
}

}  // namespace orvela
