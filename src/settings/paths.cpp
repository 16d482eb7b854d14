#include "settings/paths.h"

#include <cstring>

#include "platform/bounded.h"
#include "platform/platform.h"

namespace orvela {

namespace {

// The offset of the dot that starts path's extension, or -1 when it has none. A lead
// byte takes the byte after it along unexamined; a lead byte right before the NUL is
// an ordinary byte, so the walk never steps past the end.
ptrdiff_t ExtensionDot(const char* path) {
  ptrdiff_t dot = -1;
  for (ptrdiff_t i = 0; path[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(c) && path[i + 1] != '\0') {
      ++i;
    } else if (c == '.') {
      dot = i;
    } else if (IsPathSeparator(path[i])) {
      dot = -1;
    }
  }
  return dot;
}

}  // namespace

bool StripExtension(char* dst, size_t dstSize, const char* src) {
  if (dstSize == 0) return false;
  ptrdiff_t dot = ExtensionDot(src);
  size_t keep = dot >= 0 ? static_cast<size_t>(dot) : std::strlen(src);
  if (keep >= dstSize) {
    dst[0] = '\0';
    return false;
  }
  std::memmove(dst, src, keep);
  dst[keep] = '\0';
  return true;
}

bool ExtensionOf(char* dst, size_t dstSize, const char* path) {
  if (dstSize == 0) return false;
  ptrdiff_t dot = ExtensionDot(path);
  if (dot < 0) {
    dst[0] = '\0';
    return true;
  }
  return CopyText(dst, dstSize, path + dot + 1);
}

int ExtensionInList(const char* ext, const char* list) {
  if (list[0] == '\0') return 0;
  const char* p = list;
  for (;;) {
    char entry[kTextSize];
    size_t n = 0;
    bool tooLong = false;
    for (; *p != '\0' && *p != ';'; ++p) {
      if (n + 1 < sizeof entry) {
        entry[n++] = *p;
      } else {
        tooLong = true;
      }
    }
    entry[n] = '\0';
    if (*p == ';') ++p;
    if (!tooLong && CompareNoCase(ext, entry) == 0) return 1;
    if (*p == '\0') return 0;  // also after a final ';', which adds no entry
  }
}

}  // namespace orvela
