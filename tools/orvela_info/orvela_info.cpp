/*
 * Parses the command line, builds one configuration from it and prints a report for each file in
 * the order given. Nothing is described until the whole line has been accepted and the INI file,
 * if one is named, has been loaded; a failure in either ends the run with the usage status. From
 * then on an unreadable file only changes the exit status. Reports go to out and complaints to
 * messages, and each stream is asked separately whether it is a console, since one may be
 * redirected without the other.
 */
#include "orvela_info.h"

#include <cstring>

#include "console_text.h"
#include "report_text.h"
#include "settings/configuration.h"

namespace orvela::tools {

namespace {

constexpr char kUsage[] =
    "usage: orvela-info [--utf8 | --json] [--unicode] [--loops N] [--fade MS] [--ini FILE]\n"
    "                   [--] FILE...\n"
    "Prints what the player's playlist shows for each file: the length (m:ss and\n"
    "milliseconds), the title, the path and, for a song that names a PDX bank, the bank\n"
    "and whether the player finds it (pdx=NAME found or pdx=NAME missing), for an NSF\n"
    "file its number of songs (songs=N); tab-separated, one line per file.\n"
    "  --utf8       titles converted from code page 932 (Shift-JIS) to UTF-8\n"
    "  --json       one JSON object per file: path, path_hex, title, title_hex,\n"
    "               length_ms, pdx, pdx_found, songs\n"
    "  --unicode    titles as the player's Unicode mode (UnicodeHost=1) gets them, in\n"
    "               UTF-8: MDX and MDC titles read as Shift-JIS, NSF, SPC and GYM tags in\n"
    "               the INI file's TagCodePage (else the system's code page); title_hex\n"
    "               holds the UTF-16 units, little-endian\n"
    "  --loops N    MDX and MDC songs timed to N loops, 1 to 99 (SongLoops); 0 shows\n"
    "               them as 5:00\n"
    "  --fade MS    milliseconds of fade added to a looping song, 0 to 600000\n"
    "               (SongFadeMs)\n"
    "  --ini FILE   every setting of this INI file, as the player reads it at start;\n"
    "               --loops and --fade win over its keys. Without it: the settings of a\n"
    "               player without an INI file\n"
    "  --help, -h   this text\n"
    "  --version    the version of this program\n"
    "  --           ends the options: every argument after it is a file\n"
    "PDX banks are looked for as the player does: beside the song, in the INI file's\n"
    "PDXPath_n folders, then in the current folder (standing for the player's).\n"
    "Exit status: 0, or 1 when a file could not be read (its line shows what the\n"
    "player would show for it), 2 for a usage error or an INI file that cannot be read.\n";

// What ParseOptions gathers before anything runs. Loops, fade and INI path are stored in settings
// only when given, so an option left out stays distinct from a value of 0.
struct InfoOptions {
  bool utf8 = false;
  bool json = false;
  bool unicode = false;
  bool help = false;
  bool version = false;
  InfoSettings settings;
  std::vector<ToolArgument> paths;
};

// A plain decimal number from 0 to max, as the module's keys take them.
bool ParseNumber(const std::string& text, int max, int* number) {
  // Nine digits at most keep value below 1000000000, which fits even a 32-bit long, so the sum
  // cannot overflow. Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // "42" gives 0 * 10 + 4 = 4, then 4 * 10 + 2 = 42. A sign or a space has already been refused.
    value = value * 10 + (c - '0');
  }
  // On a refusal *number keeps what it held.
  if (value > max) return false;
  *number = static_cast<int>(value);
  return true;
}

// Empty when the arguments are good, else what is wrong with them.
std::string ParseOptions(const std::vector<ToolArgument>& arguments, InfoOptions* options) {
  bool optionsEnd = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i].bytes;
    // An empty argument and a lone "-" are taken as paths, as is everything behind "--".
    if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
      options->paths.push_back(arguments[i]);
      continue;
    }
    // --name=value or --name value for the options that take one.
    std::string name = arg;
    // Being optional, it tells "--ini=" (a value, though empty) from "--ini" (no value yet, so the
    // next argument is taken).
    std::optional<std::string> value;
    // The first '=' splits, so a value may hold more of them: "--ini=a=b" names the file "a=b". A
    // short option is not split, and "-h=1" ends up as an unknown option.
    size_t equals = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    bool takesValue = name == "--loops" || name == "--fade" || name == "--ini";
    if (takesValue && !value) {
      if (i + 1 >= arguments.size()) return name + " needs a value";
      // The next argument is taken whatever it looks like, and ++i keeps the loop from reading it
      // again. "--loops --json" therefore fails on the number instead of switching to JSON.
      value = arguments[++i].bytes;
    } else if (!takesValue && value) {
      // This comes before the names are compared, so an unknown "--foo=1" is also answered with
      // "--foo takes no value".
      return name + " takes no value";
    }
    int number = 0;
    if (name == "--") {
      optionsEnd = true;
    } else if (name == "--utf8") {
      options->utf8 = true;
    } else if (name == "--json") {
      options->json = true;
    } else if (name == "--unicode") {
      options->unicode = true;
    } else if (name == "--help" || name == "-h") {
      options->help = true;
    } else if (name == "--version") {
      options->version = true;
    } else if (name == "--loops") {
      if (!ParseNumber(*value, kSongLoopsMax, &number)) return "--loops takes 0 to 99";
      // A repeated option overwrites the earlier value: the last one counts.
      options->settings.loops = number;
    } else if (name == "--fade") {
      if (!ParseNumber(*value, kSongFadeMsMax, &number)) return "--fade takes 0 to 600000";
      options->settings.fadeMs = number;
    } else if (name == "--ini") {
      options->settings.iniPath = *value;
    } else {
      return "unknown option " + arg;
    }
  }
  // Tested after the loop, so the order of the two options does not matter.
  if (options->utf8 && options->json) return "--utf8 and --json exclude each other";
  if (options->paths.empty() && !options->help && !options->version) return "no file given";
  return "";
}

}  // namespace

int RunOrvelaInfo(const std::vector<ToolArgument>& arguments, std::FILE* out,
                  std::FILE* messages) {
  bool outConsole = IsConsole(out);
  bool messagesConsole = IsConsole(messages);
  InfoOptions options;
  std::string wrong = ParseOptions(arguments, &options);
  // Looked at before wrong: "--help --foo" prints the help. Parsing stops at the first bad
  // argument, so in "--foo --help" the help is not seen and the error is reported.
  if (options.help) {
    WriteText(out, kUsage, outConsole);
    return kInfoAllRead;
  }
  if (options.version) {
    WriteText(out, std::string("orvela-info ") + ORVELA_VERSION + "\n", outConsole);
    return kInfoAllRead;
  }
  if (!wrong.empty()) {
    WriteText(messages, "orvela-info: " + wrong + "\n" + kUsage, messagesConsole);
    return kInfoUsage;
  }
  // The module's own configuration is a large value: one for the whole run.
  static Configuration configuration;
  if (!BuildInfoConfiguration(options.settings, &configuration)) {
    // iniPath is set here: BuildInfoConfiguration fails only when a given INI file does not load.
    // Only its bytes were kept, so a console needs them converted, while a song's path carries its
    // own UTF-8 form.
    std::string ini = *options.settings.iniPath;
    WriteText(messages,
              "orvela-info: " + EscapeControlBytes(messagesConsole ? SystemTextToUtf8(ini) : ini) +
                  ": cannot be read\n",
              messagesConsole);
    return kInfoUsage;
  }

  // A console shows UTF-16: its lines are made as for a UTF-8 terminal and go in wide.
  bool utf8 = options.utf8 || outConsole;
  int status = kInfoAllRead;
  for (const ToolArgument& path : options.paths) {
    FileReport report = DescribeForUser(path, configuration, options.unicode);
    // An unreadable file gets its message and still its line on out, so the output keeps one
    // report per path.
    if (!report.readable) {
      std::string name = messagesConsole ? path.utf8 : path.bytes;
      WriteText(messages, "orvela-info: " + EscapeControlBytes(name) + ": cannot be read\n",
                messagesConsole);
      status = kInfoSomeUnreadable;
    }
    // utf8 reaches the tab-separated form only; JsonLine has no such choice.
    WriteText(out, options.json ? JsonLine(report) : TabLine(report, utf8), outConsole);
  }
  return status;
}

int RunOrvelaInfo(int argc, const char* const* argv, std::FILE* out, std::FILE* messages) {
  std::vector<ToolArgument> arguments;
  // Starts at 1 to leave out the program's name.
  for (int i = 1; i < argc; ++i) arguments.push_back(ArgumentFromBytes(argv[i]));
  return RunOrvelaInfo(arguments, out, messages);
}

}  // namespace orvela::tools
