#include "orvela_info.h"

#include <cstring>
#include <vector>

#include "info/file_info.h"
#include "nsf/nsf_song.h"
#include "platform/platform.h"
#include "report_text.h"
#include "settings/configuration.h"

namespace orvela::tools {

namespace {

// The settings of a module without an INI file: every key its default.
int DefaultOnly(const char*, const char* defaultValue, char* buffer, unsigned size, void*) {
  return static_cast<int>(CopyTextCut(buffer, size, defaultValue));
}

void PrintUsage(std::FILE* messages) {
  std::fprintf(messages,
               "usage: orvela-info [--utf8 | --json] FILE...\n"
               "Prints what the player's playlist shows for each file: the length (m:ss and\n"
               "milliseconds), the title and the path, tab-separated.\n"
               "  --utf8     titles converted from code page 932 (Shift-JIS) to UTF-8\n"
               "  --json     one JSON object per file: path, title, title_hex, length_ms\n"
               "  --version  the version of this program\n"
               "The exit status is 1 when a file could not be read (its line shows what the\n"
               "player would show for it).\n");
}

}  // namespace

FileReport DescribeForUser(const std::string& path, const SongLengthSettings& lengths) {
  FileReport report;
  report.path = path;
  // The same open the title and length readers make: if it fails they read nothing.
  report.readable = File::Open(path.c_str(), FileMode::ReadShareRead).IsOpen();
  // NSF titles carry the current song, which only playing an NSF file changes; a
  // module that has played nothing shows song 1.
  CurrentSongNumber = 1;
  char title[kTitleSize] = "";
  int lengthMs = 0;
  GetFileInfo(lengths, path.c_str(), title, &lengthMs);
  report.title = title;
  report.lengthMs = lengthMs;
  return report;
}

int RunOrvelaInfo(int argc, const char* const* argv, std::FILE* out, std::FILE* messages) {
  bool utf8 = false;
  bool json = false;
  std::vector<std::string> paths;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (options && std::strcmp(arg, "--") == 0) {
      options = false;
    } else if (options && std::strcmp(arg, "--utf8") == 0) {
      utf8 = true;
    } else if (options && std::strcmp(arg, "--json") == 0) {
      json = true;
    } else if (options && arg[0] == '-' && arg[1] == '-') {
      PrintUsage(messages);
      return kInfoUsage;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) {
    PrintUsage(messages);
    return kInfoUsage;
  }

  Configuration configuration;
  BuildConfiguration(&DefaultOnly, nullptr, &configuration);
  int status = kInfoAllRead;
  for (const std::string& path : paths) {
    FileReport report = DescribeForUser(path, configuration.songLengths);
    if (!report.readable) {
      std::fprintf(messages, "orvela-info: %s: cannot be read\n", path.c_str());
      status = kInfoSomeUnreadable;
    }
    std::string line = json ? JsonLine(report) : TabLine(report, utf8);
    std::fwrite(line.data(), 1, line.size(), out);
  }
  std::fflush(out);
  return status;
}

}  // namespace orvela::tools
