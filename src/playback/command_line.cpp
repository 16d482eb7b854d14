#include "playback/command_line.h"

#include <cstdio>
#include <cstring>

#include "nsf/nsf_song.h"
#include "platform/bounded.h"
#include "settings/configuration.h"
#include "settings/file_kind.h"
#include "settings/paths.h"

namespace orvela {

namespace {

const FileTypeEntry* TypeForExtension(const char* ext) {
  for (const FileTypeEntry& entry : FileTypeTable) {
    if (ExtensionInList(ext, entry.extensionList)) return &entry;
  }
  return nullptr;
}

}  // namespace

int BuildCommandLine(char* commandLine, const char* pdxDirectory, const char* path) {
  if (path[0] == '\0') return 0;
  char line[kCommandLineSize];
  bool fits = CopyText(line, sizeof line, MDXDRVPath);
  if (pdxDirectory[0] != '\0') {
    fits = fits && AppendText(line, sizeof line, " /U ") && AppendText(line, sizeof line, pdxDirectory);
  }
  char ext[kTextSize];
  // An extension too long for its buffer names no file type.
  const FileTypeEntry* type = ExtensionOf(ext, sizeof ext, path) ? TypeForExtension(ext) : nullptr;
  if (type) {
    if (type->driverOptions[0] != '\0') {
      fits = fits && AppendText(line, sizeof line, " ") &&
             AppendText(line, sizeof line, type->driverOptions);
    }
    const FileKindInfo* kind = KindInfo(KindOfExtension(ext));
    if (kind && kind->multiSong && CurrentSong() > 0) {
      char song[24];
      std::snprintf(song, sizeof song, " /Y34 %d", CurrentSong() - 1);
      fits = fits && AppendText(line, sizeof line, song);
    }
  }
  fits = fits && AppendText(line, sizeof line, " \"") && AppendText(line, sizeof line, path) &&
         AppendText(line, sizeof line, "\"");
  if (!fits) return 0;
  std::memcpy(commandLine, line, std::strlen(line) + 1);
  return 1;
}

unsigned DriverProgramPart() {
  return static_cast<unsigned>(strnlen(MDXDRVPath, sizeof MDXDRVPath));
}

}  // namespace orvela
