#include "formats/whole_file.h"

namespace orvela {

HeapBlock AllocateBlock(size_t count) {
  return HeapBlock(static_cast<uint8_t*>(std::malloc(count == 0 ? 1 : count)));
}

HeapBlock ReadWholeOpenFile(File& file, uint32_t* size) {
  uint32_t fileSize = 0;
  if (!file.Size(&fileSize)) return nullptr;
  HeapBlock block = AllocateBlock(fileSize);
  if (!block) return nullptr;
  uint32_t got = 0;
  bool ok = file.Read(block.get(), fileSize, &got);
  *size = got;
  if (!ok || got < fileSize) return nullptr;
  return block;
}

HeapBlock LoadWholeFile(const char* path, uint32_t* size) {
  File file = File::Open(path, FileMode::ReadShareReadSequential);
  if (!file.IsOpen()) return nullptr;
  return ReadWholeOpenFile(file, size);
}

}  // namespace orvela
