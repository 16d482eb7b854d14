// The kinds of file the module tells apart by their extension, for the preparation
// before a playback and for titles and lengths.
#pragma once

namespace orvela {

enum class FileKind { Mdx, Mdc, Nsf, Spc, Gym, Other };

// The kind named by path's extension, ignoring case. An extension too long for the
// module's 128-byte extension buffer is of no kind (Other).
FileKind KindOfPath(const char* path);

}  // namespace orvela
