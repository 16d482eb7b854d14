// orvela-info: what the module shows in the host's playlist for a file — its length
// and title — printed without the host, through the module's own GetFileInfo, with the
// PDX bank a song names and whether the module's search finds it, and an NSF file's
// song count.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "settings/configuration.h"
#include "tool_arguments.h"

namespace orvela::tools {

enum OrvelaInfoStatus {
  kInfoAllRead = 0,
  kInfoSomeUnreadable = 1,  // a file could not be opened; its line shows the defaults
  kInfoUsage = 2,           // also an INI file that cannot be read
};

// What the host would be told about one file, and what playing it would look for.
struct FileReport {
  ToolArgument path;
  std::string title;  // the module's bytes (code page 932 text, or the path's own)
  // With --unicode: the title the player's Unicode mode is given (UTF-16).
  std::optional<std::u16string> unicodeTitle;
  int lengthMs = 0;
  bool readable = false;
  std::optional<std::string> pdxName;  // the bank an MDX or MDC song names (its bytes)
  bool pdxFound = false;               // whether the module's search loads it
  std::optional<int> songs;            // an NSF file's song count
};

// The settings the files are described with: a module without an INI file, or the
// keys of iniPath as the module reads them at load, with loops and fade (when given)
// in place of its SongLoops and SongFadeMs.
struct InfoSettings {
  std::optional<std::string> iniPath;
  std::optional<int> loops;
  std::optional<int> fadeMs;
};

// The module's configuration from the settings, as LoadConfiguration builds it at load;
// false when the INI file cannot be read.
bool BuildInfoConfiguration(const InfoSettings& settings, Configuration* configuration);

// The system's half (search_folder_posix.cpp, search_folder_win32.cpp): a PDXPath_n
// folder of the INI file as the system's file functions take it once the module has
// ended it with its separator.
std::string FolderForSearch(const std::string& folder);

// GetFileInfo on path as a freshly loaded module with this configuration answers it (an
// NSF file shows its first song, whatever song was current before), with the bank the
// configuration's search finds and the song count.
// With unicode, also the title as the module's Unicode record gives it.
FileReport DescribeForUser(const ToolArgument& path, const Configuration& configuration,
                           bool unicode = false);

// orvela-info [OPTION]... FILE...; lines go to out, notes to messages, the usage of
// --help to out and that of a usage error to messages.
int RunOrvelaInfo(const std::vector<ToolArgument>& arguments, std::FILE* out,
                  std::FILE* messages);
// The same with arguments as bytes of the system's encoding.
int RunOrvelaInfo(int argc, const char* const* argv, std::FILE* out, std::FILE* messages);

}  // namespace orvela::tools
