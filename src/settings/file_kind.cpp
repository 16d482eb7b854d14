#include "settings/file_kind.h"

#include "platform/bounded.h"
#include "settings/paths.h"

namespace orvela {

namespace {

struct KindName {
  FileKind kind;
  const char* extension;
};

// Each extension names one kind only, so the order of this table decides nothing.
constexpr KindName kKindNames[] = {
    {FileKind::Mdx, "MDX"}, {FileKind::Mdc, "MDC"}, {FileKind::Nsf, "NSF"},
    {FileKind::Spc, "SPC"}, {FileKind::Gym, "GYM"},
};

}  // namespace

FileKind KindOfPath(const char* path) {
  char extension[kTextSize];
  // An extension that does not fit comes back empty and matches no list.
  ExtensionOf(extension, sizeof extension, path);
  for (const KindName& name : kKindNames) {
    if (ExtensionInList(extension, name.extension)) return name.kind;
  }
  return FileKind::Other;
}

}  // namespace orvela
