#include "formats/mdx_file.h"

#include <cstring>

#include "formats/lzx.h"

namespace orvela {

bool SplitMdx(ByteView file, MdxParts* parts) {
  if (file.size == 0) return false;
  const void* titleEnd = std::memchr(file.data, kMdxTitleEnd, file.size);
  if (!titleEnd) return false;
  size_t titleLength = static_cast<size_t>(static_cast<const uint8_t*>(titleEnd) - file.data);
  size_t nameStart = titleLength + 1;
  const void* nameEnd = std::memchr(file.data + nameStart, 0, file.size - nameStart);
  if (!nameEnd) return false;
  size_t nameLength =
      static_cast<size_t>(static_cast<const uint8_t*>(nameEnd) - file.data) - nameStart;
  parts->title = ByteView(file.data, titleLength);
  parts->pdxName = ByteView(file.data + nameStart, nameLength);
  parts->body = file.From(nameStart + nameLength + 1);
  return true;
}

uint64_t MdxSongSize(const MdxParts& parts, uint32_t unpackedBody) {
  uint64_t body = unpackedBody != 0 ? unpackedBody : parts.body.size;
  return uint64_t{parts.title.size} + 1 + parts.pdxName.size + 1 + body;
}

void WriteMdxSongBytes(const MdxParts& parts, uint32_t unpackedBody, uint8_t* out) {
  if (parts.title.size != 0) std::memcpy(out, parts.title.data, parts.title.size);
  out += parts.title.size;
  *out++ = kMdxTitleEnd;
  if (parts.pdxName.size != 0) std::memcpy(out, parts.pdxName.data, parts.pdxName.size);
  out += parts.pdxName.size;
  *out++ = 0;
  if (unpackedBody != 0) {
    LzxDecode(parts.body, out, unpackedBody);
  } else if (parts.body.size != 0) {
    std::memcpy(out, parts.body.data, parts.body.size);
  }
}

}  // namespace orvela
