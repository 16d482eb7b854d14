#include "prepare/mdx_image.h"

#include <cstring>

#include "formats/lzx.h"
#include "formats/mdx_file.h"

namespace orvela {

bool ReadMdxHeader(ByteView file, MdxHeader* header) {
  MdxParts parts;
  if (!SplitMdx(file, &parts)) return false;
  if (parts.title.size >= kPathSize || parts.pdxName.size >= kPathSize) return false;
  std::memcpy(header->title, parts.title.data, parts.title.size);
  header->title[parts.title.size] = '\0';
  std::memcpy(header->pdxName, parts.pdxName.data, parts.pdxName.size);
  header->pdxName[parts.pdxName.size] = '\0';
  header->body = parts.body;
  return true;
}

HeapBlock RewriteMdx(const MdxHeader& header, bool bankRenamed, uint32_t* size) {
  uint32_t unpackedSize = LzxUnpackedSize(header.body);
  if (!bankRenamed && unpackedSize == 0) return nullptr;
  MdxParts parts;
  parts.title = ByteView(header.title, std::strlen(header.title));
  parts.pdxName = ByteView(header.pdxName, std::strlen(header.pdxName));
  parts.body = header.body;
  uint64_t total = MdxSongSize(parts, unpackedSize);
  if (total > 0xFFFFFFFFu) return nullptr;  // one write of a 32-bit count
  HeapBlock block = AllocateBlock(static_cast<size_t>(total));
  if (!block) return nullptr;
  WriteMdxSongBytes(parts, unpackedSize, block.get());
  *size = static_cast<uint32_t>(total);
  return block;
}

}  // namespace orvela
