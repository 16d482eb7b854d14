// The buffered writer every byte of a translated MDX file goes through, with the
// translation state that travels in it, and the places its bytes can go.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/platform.h"

namespace orvela {

// Where a writer's bytes end up: the module's scratch file, or memory for the user's
// converter, which writes its output file only once the whole translation succeeded.
class MdxSink {
 public:
  virtual ~MdxSink() = default;
  // Both answer false when the bytes did not all arrive or the position was refused.
  virtual bool Write(const uint8_t* bytes, uint32_t count) = 0;
  virtual bool SeekTo(uint32_t position) = 0;
  // Delivers whatever the sink still holds; false when that failed.
  virtual bool Finish() { return true; }
};

// The scratch file. Each write to a file costs a few microseconds beyond its bytes,
// many times what the writer spends on 4096 of them, so the sink gathers the writer's
// buffers into writes of up to kFileSinkGather bytes (the tracks of a whole song,
// mostly); bytes it still holds are changed in place when the writer patches them.
// The file holds the same bytes in the end as with every write passed on.
constexpr uint32_t kFileSinkGather = 64 * 1024;

class FileSink final : public MdxSink {
 public:
  // Without memory for the gathering the sink passes every write on.
  explicit FileSink(File file, uint32_t gather = kFileSinkGather);
  bool Write(const uint8_t* bytes, uint32_t count) override;
  bool SeekTo(uint32_t position) override;
  bool Finish() override;

 private:
  bool WriteAt(uint32_t position, const uint8_t* bytes, uint32_t count);
  bool Deliver();

  File file_;
  std::unique_ptr<uint8_t[]> held_;
  uint32_t capacity_ = 0;
  uint32_t heldStart_ = 0;  // file position of held_[0]; every byte in front of it is in the file
  uint32_t heldCount_ = 0;
  uint32_t position_ = 0;   // where the next write goes
  uint32_t filePosition_ = 0;
};

class MemorySink final : public MdxSink {
 public:
  // Writes over what lies at the position and grows at the end.
  bool Write(const uint8_t* bytes, uint32_t count) override;
  bool SeekTo(uint32_t position) override;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

// One modulation's settings as the MDC commands give them, until they are complete
// enough for one combined MDX command.
struct ModulationRecord {
  uint32_t command = 0;   // 0xEC for modulationA, 0xEB for modulationB
  uint32_t on = 0;        // bit 0 of the last on/off byte
  uint32_t shape = 0;     // 0 ... 127
  uint32_t divisor = 0;   // divides amount
  int32_t amount = 0;     // signed depth
  uint32_t setBits = 0;   // bit 0 shape, bit 1 divisor, bit 2 amount given since the last flush
};

constexpr uint32_t kModulationShapeSet = 1;
constexpr uint32_t kModulationDivisorSet = 2;
constexpr uint32_t kModulationAmountSet = 4;
constexpr uint32_t kModulationComplete = 7;

constexpr int32_t kMdxBufferSize = 4096;
// The offset table's words count from the table's first byte and are unsigned, so the
// last byte a word can reach lies 65535 bytes behind it.
constexpr int64_t kMdxWordReach = 0xFFFF;

struct MdxWriter {
  std::unique_ptr<MdxSink> sink;
  uint8_t buffer[kMdxBufferSize];
  int32_t buffered = 0;  // bytes in buffer, 0 ... 4096
  int64_t total = 0;     // bytes put so far: the file position of the next byte

  // Output behind this position can no longer be addressed by the offset table; the
  // translation stops once total passes it (a song with a note of millions of steps
  // would otherwise write for ever), and the conversion then fails.
  int64_t reach = kMdxWordReach;
  bool tooFar = false;  // a jump word could not hold its distance
  bool failed = false;  // a write or a move of the position went wrong

  // Translation state, set by ResetTrackState at the start of each track. The
  // portamento fields are wide so that (length - gate) x amount never overflows.
  int64_t portamentoAmount = 0;
  int64_t portamentoLength = 0;  // clock steps still to slide; 0 = none pending
  bool tie = false;
  ModulationRecord modulationA;
  ModulationRecord modulationB;
};

struct MdxWriterCloser {
  void operator()(MdxWriter* writer) const;
};
using MdxWriterPtr = std::unique_ptr<MdxWriter, MdxWriterCloser>;

// A writer into a freshly created MDC scratch file (MdcScratchSlot); null when the
// record can't be allocated or the scratch file can't be created.
MdxWriterPtr CreateMdxWriter();
// A writer into any sink; null when the record can't be allocated.
MdxWriterPtr OpenMdxWriter(std::unique_ptr<MdxSink> sink);

void FlushMdxWriter(MdxWriter* writer);
// Flushes, closes the sink and frees the record; nothing for null. True when every
// byte reached the sink.
bool CloseMdxWriter(MdxWriter* writer);

inline void PutByte(MdxWriter* writer, uint32_t value) {
  writer->total += 1;
  writer->buffer[writer->buffered++] = static_cast<uint8_t>(value);
  if (writer->buffered == kMdxBufferSize) FlushMdxWriter(writer);
}

// The translator's short fixed sequences (a command and its operands, a note and its
// length), with one check of the room left instead of one per byte. A sequence that
// would fill the buffer goes byte by byte, so the buffer is still written the moment
// it is full, just as PutByte does: the writes that reach the sink stay the same.
inline void PutBytes(MdxWriter* writer, const uint8_t* bytes, int32_t count) {
  if (count < kMdxBufferSize - writer->buffered) {
    std::memcpy(writer->buffer + writer->buffered, bytes, static_cast<size_t>(count));
    writer->buffered += count;
    writer->total += count;
    return;
  }
  for (int32_t i = 0; i < count; ++i) PutByte(writer, bytes[i]);
}

inline void Put2(MdxWriter* writer, uint32_t a, uint32_t b) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
  PutBytes(writer, bytes, 2);
}

inline void Put3(MdxWriter* writer, uint32_t a, uint32_t b, uint32_t c) {
  const uint8_t bytes[3] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b),
                            static_cast<uint8_t>(c)};
  PutBytes(writer, bytes, 3);
}

void PutBlock(MdxWriter* writer, const uint8_t* bytes, uint32_t count);

// Bits 8 to 15 of value, then bits 0 to 7 (a negative value gives its two's complement).
inline void PutBE16(MdxWriter* writer, int64_t value) {
  Put2(writer, static_cast<uint32_t>(value >> 8), static_cast<uint32_t>(value));
}

// The driver adds the jump words of repeats and loops to its read position as signed
// 16-bit numbers, so a distance outside -32768 ... 32767 would send it elsewhere; such
// a distance marks the writer tooFar (and the conversion fails).
bool JumpFits(int64_t distance);
void PutJump(MdxWriter* writer, int64_t distance);

// Changes count bytes already put, from the absolute position on. Bytes still in the
// buffer are changed there; older ones are written straight to the sink after a flush,
// and the sink's position goes back to total.
void PatchMdxWriter(MdxWriter* writer, int64_t position, const uint8_t* bytes, uint32_t count);

inline bool PastReach(const MdxWriter* writer) { return writer->total > writer->reach; }

}  // namespace orvela
