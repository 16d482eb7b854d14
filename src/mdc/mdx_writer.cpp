#include "mdc/mdx_writer.h"

#include <cstring>
#include <new>

#include "prepare/scratch.h"

namespace orvela {

FileSink::FileSink(File file, uint32_t gather)
    : file_(static_cast<File&&>(file)), held_(new (std::nothrow) uint8_t[gather]) {
  capacity_ = held_ ? gather : 0;
}

bool FileSink::WriteAt(uint32_t position, const uint8_t* bytes, uint32_t count) {
  if (position != filePosition_) {
    if (!file_.SeekTo(position)) return false;
    filePosition_ = position;
  }
  uint32_t written = 0;
  bool ok = file_.Write(bytes, count, &written) && written == count;
  filePosition_ += written;
  return ok;
}

bool FileSink::Deliver() {
  bool ok = heldCount_ == 0 || WriteAt(heldStart_, held_.get(), heldCount_);
  heldStart_ += heldCount_;
  heldCount_ = 0;
  return ok;
}

bool FileSink::Write(const uint8_t* bytes, uint32_t count) {
  if (count > 0xFFFFFFFFu - position_) return false;  // past what a 32-bit position tells
  // Bytes in front of what is held are in the file already: they are changed there.
  if (position_ < heldStart_) {
    uint32_t front = heldStart_ - position_ < count ? heldStart_ - position_ : count;
    if (!WriteAt(position_, bytes, front)) return false;
    position_ += front;
    bytes += front;
    count -= front;
  }
  if (count == 0) return true;
  uint32_t offset = position_ - heldStart_;
  if (offset <= heldCount_ && count <= capacity_ - offset) {
    std::memcpy(held_.get() + offset, bytes, count);
    if (offset + count > heldCount_) heldCount_ = offset + count;
    position_ += count;
    return true;
  }
  // No room (or a gap behind the held bytes): they go to the file, and the gathering
  // starts again here; more than it can hold goes straight to the file.
  if (!Deliver()) return false;
  heldStart_ = position_;
  if (count >= capacity_) {
    position_ += count;
    heldStart_ = position_;
    return WriteAt(position_ - count, bytes, count);
  }
  std::memcpy(held_.get(), bytes, count);
  heldCount_ = count;
  position_ += count;
  return true;
}

// The file's own position is moved only when bytes go there.
bool FileSink::SeekTo(uint32_t position) {
  position_ = position;
  return true;
}

bool FileSink::Finish() { return Deliver(); }

bool MemorySink::Write(const uint8_t* bytes, uint32_t count) {
  // The converter is the only user; running out of memory there is a failed write,
  // never an exception.
  try {
    size_t end = position_ + count;
    if (end > bytes_.size()) bytes_.resize(end);
  } catch (...) {
    return false;
  }
  if (count != 0) std::memcpy(bytes_.data() + position_, bytes, count);
  position_ += count;
  return true;
}

bool MemorySink::SeekTo(uint32_t position) {
  if (position > bytes_.size()) return false;
  position_ = position;
  return true;
}

void MdxWriterCloser::operator()(MdxWriter* writer) const { CloseMdxWriter(writer); }

MdxWriterPtr OpenMdxWriter(std::unique_ptr<MdxSink> sink) {
  if (!sink) return nullptr;
  MdxWriter* writer = new (std::nothrow) MdxWriter;
  if (!writer) return nullptr;
  writer->sink = std::move(sink);
  return MdxWriterPtr(writer);
}

MdxWriterPtr CreateMdxWriter() {
  File file = CreateScratchFile(MdcScratchSlot, kMdxScratchPattern);
  if (!file.IsOpen()) return nullptr;
  std::unique_ptr<MdxSink> sink(new (std::nothrow) FileSink(static_cast<File&&>(file)));
  return OpenMdxWriter(std::move(sink));
}

void FlushMdxWriter(MdxWriter* writer) {
  if (writer->buffered == 0) return;
  if (!writer->sink->Write(writer->buffer, static_cast<uint32_t>(writer->buffered))) {
    writer->failed = true;
  }
  writer->buffered = 0;
}

bool CloseMdxWriter(MdxWriter* writer) {
  if (!writer) return false;
  FlushMdxWriter(writer);
  bool ok = writer->sink->Finish() && !writer->failed;
  delete writer;  // the sink closes its file
  return ok;
}

void PutBlock(MdxWriter* writer, const uint8_t* bytes, uint32_t count) {
  if (count == 0) return;
  if (count > static_cast<uint32_t>(kMdxBufferSize - writer->buffered)) {
    FlushMdxWriter(writer);
    if (!writer->sink->Write(bytes, count)) writer->failed = true;
  } else {
    std::memcpy(writer->buffer + writer->buffered, bytes, count);
    writer->buffered += static_cast<int32_t>(count);
    if (writer->buffered == kMdxBufferSize) FlushMdxWriter(writer);
  }
  writer->total += count;
}

bool JumpFits(int64_t distance) { return distance >= -0x8000 && distance <= 0x7FFF; }

void PutJump(MdxWriter* writer, int64_t distance) {
  if (!JumpFits(distance)) writer->tooFar = true;
  PutBE16(writer, distance);
}

void PatchMdxWriter(MdxWriter* writer, int64_t position, const uint8_t* bytes, uint32_t count) {
  int64_t bufferStart = writer->total - writer->buffered;
  if (position < 0 || position + count > writer->total) {
    writer->failed = true;  // only bytes already put can be changed
    return;
  }
  if (position >= bufferStart) {
    std::memcpy(writer->buffer + (position - bufferStart), bytes, count);
    return;
  }
  FlushMdxWriter(writer);
  if (writer->total > 0xFFFFFFFF || !writer->sink->SeekTo(static_cast<uint32_t>(position)) ||
      !writer->sink->Write(bytes, count) ||
      !writer->sink->SeekTo(static_cast<uint32_t>(writer->total))) {
    writer->failed = true;
  }
}

}  // namespace orvela
