// orvela-info: what the module shows in the host's playlist for a file — its length
// and title — printed without the host, through the module's own GetFileInfo.
#pragma once
#include <cstdio>
#include <string>

#include "settings/configuration.h"

namespace orvela::tools {

enum OrvelaInfoStatus {
  kInfoAllRead = 0,
  kInfoSomeUnreadable = 1,  // a file could not be opened; its line shows the defaults
  kInfoUsage = 2,
};

// What the host would be told about one file.
struct FileReport {
  std::string path;
  std::string title;  // the module's bytes (code page 932 text, or the path's own)
  int lengthMs = 0;
  bool readable = false;
};

// GetFileInfo on path as a freshly loaded module with these length settings answers it:
// an NSF file shows its first song, whatever song was current before.
FileReport DescribeForUser(const std::string& path, const SongLengthSettings& lengths);

// orvela-info [--utf8 | --json] FILE...; lines go to out, notes and usage to messages.
int RunOrvelaInfo(int argc, const char* const* argv, std::FILE* out, std::FILE* messages);

}  // namespace orvela::tools
