/*
 * Splits an MDX song into title, bank name and body, and joins them again for the driver.
 * ReadMdxHeader copies the two texts but leaves body pointing into the loaded file, so that file
 * must stay in memory until RewriteMdx has run. In between, the caller may put another bank name
 * into the header.
 */
#include "prepare/mdx_image.h"

#include <cstring>

#include "prepare/lzx.h"

namespace orvela {

namespace {
constexpr uint8_t kTitleEnd = 0x1A;
}  // namespace

bool ReadMdxHeader(ByteView file, MdxHeader* header) {
  if (file.size == 0) return false;
  const void* titleEnd = std::memchr(file.data, kTitleEnd, file.size);
  if (!titleEnd) return false;
  size_t titleLength = static_cast<size_t>(static_cast<const uint8_t*>(titleEnd) - file.data);
  if (titleLength >= kPathSize) return false;
  size_t nameStart = titleLength + 1;
  // For "AB", 0x1A, "X", NUL the name starts at 3, its NUL is at 4 and the body begins at 5. With
  // 0x1A as the last byte nothing is left to search, and the song is refused.
  const void* nameEnd = std::memchr(file.data + nameStart, 0, file.size - nameStart);
  if (!nameEnd) return false;
  size_t nameLength =
      static_cast<size_t>(static_cast<const uint8_t*>(nameEnd) - file.data) - nameStart;
  if (nameLength >= kPathSize) return false;
  std::memcpy(header->title, file.data, titleLength);
  header->title[titleLength] = '\0';
  std::memcpy(header->pdxName, file.data + nameStart, nameLength);
  header->pdxName[nameLength] = '\0';
  header->body = file.From(nameStart + nameLength + 1);
  return true;
}

HeapBlock RewriteMdx(const MdxHeader& header, bool bankRenamed, uint32_t* size) {
  uint32_t unpackedSize = LzxUnpackedSize(header.body);
  if (!bankRenamed && unpackedSize == 0) return nullptr;
  // Measured anew: PreparePdx may have changed the name, and a NUL inside the title shortens it.
  size_t titleLength = std::strlen(header.title);
  size_t nameLength = std::strlen(header.pdxName);
  uint64_t bodyLength = unpackedSize != 0 ? unpackedSize : header.body.size;
  uint64_t total = titleLength + 1 + nameLength + 1 + bodyLength;
  if (total > 0xFFFFFFFFu) return nullptr;  // one write of a 32-bit count
  HeapBlock block = AllocateBlock(static_cast<size_t>(total));
  if (!block) return nullptr;
  uint8_t* p = block.get();
  std::memcpy(p, header.title, titleLength);
  p += titleLength;
  *p++ = kTitleEnd;
  std::memcpy(p, header.pdxName, nameLength);
  p += nameLength;
  *p++ = 0;
  if (unpackedSize != 0) {
    LzxDecode(header.body, p, unpackedSize);
  } else if (header.body.size != 0) {
    std::memcpy(p, header.body.data, header.body.size);
  }
  *size = static_cast<uint32_t>(total);
  return block;
}

}  // namespace orvela
