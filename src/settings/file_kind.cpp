#include "settings/file_kind.h"

#include "platform/bounded.h"
#include "settings/paths.h"

namespace orvela {

FileKind KindOfExtension(const char* extension) {
  for (const FileKindInfo& info : kFileKinds) {
    if (ExtensionInList(extension, info.extensions)) return info.kind;
  }
  return FileKind::Other;
}

FileKind KindOfPath(const char* path) {
  char extension[kTextSize];
  // An extension that does not fit comes back empty and matches no list.
  ExtensionOf(extension, sizeof extension, path);
  return KindOfExtension(extension);
}

const FileKindInfo* KindInfo(FileKind kind) {
  for (const FileKindInfo& info : kFileKinds) {
    if (info.kind == kind) return &info;
  }
  return nullptr;
}

}  // namespace orvela
