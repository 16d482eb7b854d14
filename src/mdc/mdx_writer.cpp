#include "mdc/mdx_writer.h"

#include <cstring>
#include <new>
#include <utility>

namespace orvela {

namespace {
constexpr size_t kFirstRoom = kMdxFirstRoom;
// The least room a writer starts with.
constexpr size_t kLeastRoom = 4 * 1024;
}  // namespace

size_t FirstMdxRoom(size_t inputSize) {
  // The output of a song is about as large as its MDC file: long notes and rests are
  // cut into pieces, and everything but the tracks stays as it is. A file of more than
  // the tracks' 64 KB gets an eighth more than its size, so that the room need not
  // grow (and copy all it holds) at its end; files far larger than the reach of the
  // offsets are mostly voices or unused bytes, and grow the room only if they need it.
  const size_t large = inputSize + inputSize / 8 > kFirstRoom ? inputSize + inputSize / 8 : kFirstRoom;
  const size_t guess = inputSize < kFirstRoom / 2 ? 2 * inputSize : large;
  return guess < kLeastRoom ? kLeastRoom : guess > 2 * kFirstRoom ? 2 * kFirstRoom : guess;
}

uint8_t* GrowMdxWriter(MdxWriter* writer, size_t count) {
  if (writer->failed) return nullptr;
  const size_t used = static_cast<size_t>(writer->total);
  if (count > SIZE_MAX / 2 - used) {
    writer->failed = true;
    return nullptr;
  }
  size_t size = writer->room * 2;
  if (size < writer->firstRoom) size = writer->firstRoom;
  if (size - used < count) size = used + count;
  // The module runs inside the host's process: running out of memory fails the
  // conversion, it never throws out of it.
  std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[size]);
  if (!bigger) {
    writer->failed = true;
    return nullptr;
  }
  if (used != 0) std::memcpy(bigger.get(), writer->bytes.get(), used);
  writer->bytes = std::move(bigger);
  writer->room = size;
  return writer->bytes.get() + used;
}

void PutRepeated(MdxWriter* writer, const uint8_t* pattern, size_t size, int64_t count) {
  if (count <= 0 || PastReach(writer)) return;
  // Copy i goes out while total + i x size still lies within the reach.
  const int64_t withinReach = (writer->reach - writer->total) / static_cast<int64_t>(size) + 1;
  const size_t copies = static_cast<size_t>(count < withinReach ? count : withinReach);
  if (copies > (SIZE_MAX - static_cast<size_t>(writer->total)) / size) {
    writer->failed = true;
    return;
  }
  const size_t bytes = copies * size;
  uint8_t* out = MdxRoom(writer, bytes);
  if (!out) return;
  // The first copy, then the filled part doubled until it is all there.
  std::memcpy(out, pattern, size);
  for (size_t filled = size; filled < bytes; filled *= 2) {
    std::memcpy(out + filled, out, filled < bytes - filled ? filled : bytes - filled);
  }
  writer->total += static_cast<int64_t>(bytes);
}

bool JumpFits(MdxJump kind, int64_t distance) {
  switch (kind) {
    case MdxJump::Escape: return distance >= 0 && distance <= 0xFFFF;
    case MdxJump::RepeatEnd: return distance < 0 && distance >= -0x10000;
    case MdxJump::Loop: return distance < 0 && distance >= -0xFF00;
  }
  return false;
}

void PutJump(MdxWriter* writer, MdxJump kind, int64_t distance) {
  if (!JumpFits(kind, distance)) writer->tooFar = true;
  PutBE16(writer, distance);
}

void PatchMdxWriter(MdxWriter* writer, int64_t position, const uint8_t* bytes, size_t count) {
  if (position < 0 || position > writer->total ||
      count > static_cast<uint64_t>(writer->total - position)) {
    writer->failed = true;  // only bytes already put can be changed
    return;
  }
  if (count != 0) std::memcpy(writer->bytes.get() + position, bytes, count);
}

std::vector<uint8_t> TakeMdxBytes(MdxWriter* writer) {
  std::vector<uint8_t> out;
  // A file's worth of memory that can't be had leaves the answer empty, which no
  // caller takes for an MDX file.
  try {
    out.assign(writer->bytes.get(), writer->bytes.get() + writer->total);
  } catch (...) {
    writer->failed = true;
  }
  writer->bytes.reset();
  writer->room = 0;
  writer->total = 0;
  return out;
}

}  // namespace orvela
