#include "settings/paths.h"

#include <cstring>

#include "platform/bounded.h"
#include "platform/platform.h"

namespace orvela {

namespace {

// Calls visit(offset) for each single-byte character of path, stepping over double-byte
// characters whole; answers the offset of the NUL. A lead byte right before the NUL is
// an ordinary byte, so the walk never steps past the end.
template <typename Visit>
size_t WalkCharacters(const char* path, Visit visit) {
  size_t i = 0;
  for (; path[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(c) && path[i + 1] != '\0') {
      ++i;
    } else {
      visit(i);
    }
  }
  return i;
}

// The offset of the dot that starts path's extension, or -1 when it has none.
ptrdiff_t ExtensionDot(const char* path) {
  ptrdiff_t dot = -1;
  WalkCharacters(path, [&](size_t i) {
    if (path[i] == '.') {
      dot = static_cast<ptrdiff_t>(i);
    } else if (IsPathSeparator(path[i])) {
      dot = -1;
    }
  });
  return dot;
}

}  // namespace

size_t DirectoryPartLength(const char* path) {
  size_t cut = 0;
  WalkCharacters(path, [&](size_t i) {
    if (IsPathSeparator(path[i])) cut = i + 1;
  });
  return cut;
}

bool EndsWithPathSeparator(const char* path) {
  size_t last = 0;
  bool any = false;
  WalkCharacters(path, [&](size_t i) {
    last = i;
    any = true;
  });
  // The last single-byte character must also be the path's last byte.
  return any && path[last + 1] == '\0' && IsPathSeparator(path[last]);
}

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
