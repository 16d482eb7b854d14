#include "playback/command_line.h"

#include <cstdio>
#include <cstring>

#include "platform/bounded.h"
#include "settings/configuration.h"
#include "settings/file_kind.h"
#include "settings/paths.h"

namespace orvela {

namespace {

const FileTypeEntry* TypeForExtension(const Configuration& configuration, const char* ext) {
  for (const FileTypeEntry& entry : configuration.fileTypeTable) {
    if (ExtensionInList(ext, entry.extensionList)) return &entry;
  }
  return nullptr;
}

}  // namespace

int BuildCommandLine(const Configuration& configuration, int song, char* commandLine,
                     const char* pdxDirectory, const char* path) {
  if (path[0] == '\0') return 0;
  char line[kCommandLineSize];
  bool fits = CopyText(line, sizeof line, configuration.mdxdrvPath);
  if (pdxDirectory[0] != '\0') {
    fits = fits && AppendText(line, sizeof line, " /U ") && AppendText(line, sizeof line, pdxDirectory);
  }
  char ext[kTextSize];
  // An extension too long for its buffer names no file type.
  const FileTypeEntry* type =
      ExtensionOf(ext, sizeof ext, path) ? TypeForExtension(configuration, ext) : nullptr;
  if (type) {
    if (type->driverOptions[0] != '\0') {
      fits = fits && AppendText(line, sizeof line, " ") &&
             AppendText(line, sizeof line, type->driverOptions);
    }
    const FileKindInfo* kind = KindInfo(KindOfExtension(ext));
    if (kind && kind->multiSong && song > 0) {
      char option[24];
      std::snprintf(option, sizeof option, " /Y34 %d", song - 1);
      fits = fits && AppendText(line, sizeof line, option);
    }
  }
  fits = fits && AppendText(line, sizeof line, " \"") && AppendText(line, sizeof line, path) &&
         AppendText(line, sizeof line, "\"");
  if (!fits) return 0;
  std::memcpy(commandLine, line, std::strlen(line) + 1);
  return 1;
}

unsigned DriverProgramPart(const Configuration& configuration) {
  return static_cast<unsigned>(
      strnlen(configuration.mdxdrvPath, sizeof configuration.mdxdrvPath));
}

}  // namespace orvela
