#include "mdc/mdx_writer.h"

#include <cstring>
#include <new>

#include "prepare/scratch.h"

namespace orvela {

bool FileSink::Write(const uint8_t* bytes, uint32_t count) {
  uint32_t written = 0;
  return file_.Write(bytes, count, &written) && written == count;
}

bool FileSink::SeekTo(uint32_t position) { return file_.SeekTo(position); }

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
  bool ok = !writer->failed;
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
