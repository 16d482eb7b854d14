// The kinds of file the module tells apart by their extension: the one list of formats
// that every dispatch of the module (titles and lengths, the preparation before a
// playback, the driver's song option) reads by kind.
#pragma once
#include <cstddef>

namespace orvela {

enum class FileKind { Mdx, Mdc, Nsf, Spc, Gym, Other };

struct FileKindInfo {
  FileKind kind;
  const char* name;        // for people: tools and messages
  const char* extensions;  // ';'-separated, matched ignoring case
  bool multiSong;          // several songs in one file, chosen by the driver's song option
};

// One row per kind; FileKind::Other, the kind of everything else, has none. Each
// extension names one kind only, so the order of the rows decides nothing.
inline constexpr FileKindInfo kFileKinds[] = {
    {FileKind::Mdx, "MDX", "MDX", false}, {FileKind::Mdc, "MDC", "MDC", false},
    {FileKind::Nsf, "NSF", "NSF", true},  {FileKind::Spc, "SPC", "SPC", false},
    {FileKind::Gym, "GYM", "GYM", false},
};

// The kind named by an extension (without its dot), ignoring case.
FileKind KindOfExtension(const char* extension);

// The kind named by path's extension. An extension too long for the module's 128-byte
// extension buffer is of no kind (Other).
FileKind KindOfPath(const char* path);

// The row of kind; null for Other.
const FileKindInfo* KindInfo(FileKind kind);

}  // namespace orvela
