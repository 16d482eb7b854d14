/*
 * Cuts extensions off paths and matches them against ';'-separated lists. Both path scanners
 * remember the latest dot and forget it at a separator, so a dot in a folder name does not count.
 * Double-byte characters are stepped over whole, because a second byte may equal a backslash.
 */
#include "host/paths.h"

#include <cstring>

#include "platform/bounded.h"
#include "platform/platform.h"

namespace orvela {

namespace {
bool IsSeparator(char c) { return c == '/' || c == ':' || c == '\\'; }
}  // namespace

void StripExtension(char* dst, size_t dstSize, const char* src) {
  if (dstSize == 0) return;
  size_t out = 0;
  size_t mark = static_cast<size_t>(-1);
  size_t i = 0;
  while (src[i] != '\0' && out + 1 < dstSize) {
    unsigned char c = static_cast<unsigned char>(src[i]);
    if (IsLeadByte(c) && src[i + 1] != '\0') {
      if (out + 2 >= dstSize) break;  // never split a double-byte character
      dst[out++] = src[i++];
      dst[out++] = src[i++];
      continue;
    }
    if (c == '.') {
      // An index into dst, overwritten by each later dot: "a.b.mdx" leaves 3 and gives "a.b".
      mark = out;
    } else if (IsSeparator(static_cast<char>(c))) {
      mark = static_cast<size_t>(-1);
    }
    dst[out++] = src[i++];
  }
  dst[mark != static_cast<size_t>(-1) ? mark : out] = '\0';
}

bool ExtensionOf(char* dst, size_t dstSize, const char* path) {
  if (dstSize == 0) return false;
  const char* dot = nullptr;
  for (const char* p = path; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (IsLeadByte(c) && p[1] != '\0') {
      ++p;
    } else if (c == '.') {
      dot = p;
    } else if (IsSeparator(*p)) {
      dot = nullptr;
    }
  }
  if (!dot) {
    dst[0] = '\0';
    return true;
  }
  return CopyText(dst, dstSize, dot + 1);
}

int ExtensionInList(const char* ext, const char* list) {
  if (list[0] == '\0') return 0;
  const char* p = list;
  for (;;) {
    char entry[kTextSize];
    size_t n = 0;
    while (*p != '\0' && *p != ';') {
      if (n + 1 < sizeof entry) entry[n++] = *p;  // entries are at most 127 characters
      ++p;
    }
    entry[n] = '\0';
    bool atEnd = (*p == '\0');
    if (!atEnd) ++p;
    if (CompareNoCase(ext, entry) == 0) return 1;
    // A trailing ';' adds no empty entry, but "mdx;;mdc" holds one, which a path without an
    // extension matches.
    if (atEnd || *p == '\0') return 0;
  }
}

bool PathExtensionIn(const char* path, const char* list, size_t bufferSize) {
  char ext[kTextSize];
  // A caller's larger size is lowered to the local buffer, which ExtensionOf would otherwise be
  // told is bigger than it is.
  if (bufferSize > sizeof ext) bufferSize = sizeof ext;
  if (!ExtensionOf(ext, bufferSize, path)) return false;
  return ExtensionInList(ext, list) == 1;
}

}  // namespace orvela
