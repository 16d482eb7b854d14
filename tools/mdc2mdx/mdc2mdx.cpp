/*
 * Turns the command line into pairs of input and output and converts them one after another.
 * Options are gathered over the whole line first, so --force behind a name counts for that name
 * too. Each song is read whole, checked and translated in memory before its output is opened, so a
 * song that fails earlier leaves no output file. A failure becomes one line to messages and a
 * nonzero status, and the remaining songs still run. Texts travel both as system bytes and as
 * UTF-8; the kind of stream decides which of the two is printed.
 */
#include "mdc2mdx.h"

#include "console_text.h"
#include "line_text.h"
#include "mdc/convert.h"
#include "formats/mdc_layout.h"
#include "platform/platform.h"
#include "prepare/scratch.h"
#include "settings/paths.h"

namespace orvela::tools {

namespace {

constexpr char kUsage[] =
    "usage: mdc2mdx [--force] [--quiet] INPUT.mdc [OUTPUT.mdx]\n"
    "       mdc2mdx [--force] [--quiet] INPUT.mdc...\n"
    "Converts MDC songs into MDX files: one input to OUTPUT.mdx, or every input beside\n"
    "itself with the extension .mdx. The PDX bank keeps the name the song gives it.\n"
    "  --force      replace an output file that exists already (never the input)\n"
    "  --quiet      no line for each file written\n"
    "  --help, -h   this text\n"
    "  --version    the version of this program\n"
    "  --           ends the options: every argument after it is a file\n"
    "Exit status: 0 when every song was converted, 1 when one was not, 2 for a usage\n"
    "error.\n";

// A console takes the UTF-8 form (it shows UTF-16); pipes and files the bytes. A null
// file takes nothing (--quiet).
struct Output {
  std::FILE* file;
  bool console;
  void Line(const std::string& bytes, const std::string& utf8) const {
    // The line end is added here, so callers pass their text without its last one.
    if (file) WriteText(file, (console ? utf8 : bytes) + "\n", console);
  }
};

struct Job {
  ToolArgument input;
  ToolArgument output;
};

bool EndsInMdc(const std::string& name) {
  // size() - 4 is unsigned: for a shorter name it would wrap and substr would throw.
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) {
    // Only ASCII letters are folded, whatever the locale: "A.MDC" counts as an MDC name.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == ".mdc";
}

// One song; false after a line to messages saying why it was not converted.
bool Convert(const Job& job, bool force, const Output& out, const Output& messages) {
  auto fail = [&](const ToolArgument& about, const std::string& why) {
    // A name may hold a line end natively: each file stays one line. The system's
    // reason is in its own encoding (Japanese on a Japanese system), the rest ASCII.
    messages.Line("mdc2mdx: " + EscapeControlBytes(about.bytes) + ": " + why,
                  "mdc2mdx: " + EscapeControlBytes(about.utf8) + ": " + SystemTextToUtf8(why));
    return false;
  };
  const ToolArgument& input = job.input;
  const ToolArgument& output = job.output;
  uint32_t size = 0;
  // image below only points into this block, so file has to live until the translation is done.
  HeapBlock file = LoadWholeFile(input.bytes.c_str(), &size);
  if (!file) return fail(job.input, "cannot be read");
  ByteView image(file.get(), size);
  MdcHeader header;
  if (!ReadMdcHeader(image, &header)) return fail(job.input, "not an MDC file");
  // Refused even with --force, which would otherwise replace the song by its own conversion. Equal
  // names settle it without a lookup; SameFile catches a link or another spelling of the path.
  if ((output.bytes == input.bytes && output.utf8 == input.utf8) || SameFile(input, output)) {
    return fail(job.output, "is the input itself; name another output file");
  }
  // An early answer that spares the translation. It does not settle the matter: a file can still
  // appear before the write, which reports AlreadyExists by itself.
  if (!force && PathExists(output)) {
    return fail(job.output, "exists already; --force replaces it");
  }
  std::vector<uint8_t> mdx;
  if (!TranslateMdcToMdx(image, &mdx)) {
    return fail(job.input,
                "cannot be converted: the song does not fit the 16-bit offsets of an MDX file");
  }
  std::string reason;
  switch (WriteOutputFile(output, mdx, force, &reason)) {
    case WriteOutcome::Written:
      out.Line("wrote " + EscapeControlBytes(output.bytes),
               "wrote " + EscapeControlBytes(output.utf8));
      return true;
    case WriteOutcome::AlreadyExists:
      return fail(job.output, "exists already; --force replaces it");
    case WriteOutcome::Failed:
      break;
  }
  return fail(job.output, "cannot be written: " + reason);
}

}  // namespace

std::string DefaultMdxPath(const std::string& input) {
  std::vector<char> stem(input.size() + 1);
  // The buffer holds the whole name and its terminating zero, enough when there is no extension to
  // cut.
  StripExtension(stem.data(), stem.size(), input.c_str());
  return std::string(stem.data()) + ".mdx";
}

int RunMdc2Mdx(const std::vector<ToolArgument>& arguments, std::FILE* outFile,
               std::FILE* messagesFile) {
  Output out{outFile, IsConsole(outFile)};
  Output messages{messagesFile, IsConsole(messagesFile)};
  bool force = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
  bool optionsEnd = false;
  std::string wrong;
  std::vector<ToolArgument> names;
  for (const ToolArgument& argument : arguments) {
    const std::string& arg = argument.bytes;
    // A lone "-" is a file name here, and so is everything behind "--", even "--force".
    if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
      if (arg.empty()) wrong = "an empty name is no file";
      names.push_back(argument);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "--force") {
      force = true;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (wrong.empty()) {
      // The first unknown option is the one reported; later ones do not replace it.
      wrong = "unknown option " + arg;
    }
  }
  // Help, then version, win over a usage error found on the same line.
  if (help) {
    // sizeof counts the terminating zero; taking off 2 drops it and the last line end, which Line
    // adds again.
    out.Line(std::string(kUsage, sizeof kUsage - 2), std::string(kUsage, sizeof kUsage - 2));
    return kMdc2MdxConverted;
  }
  if (version) {
    std::string line = std::string("mdc2mdx ") + ORVELA_VERSION;
    out.Line(line, line);
    return kMdc2MdxConverted;
  }
  if (wrong.empty() && names.empty()) wrong = "no input given";
  if (!wrong.empty()) {
    std::string text = "mdc2mdx: " + wrong + "\n" + std::string(kUsage, sizeof kUsage - 2);
    messages.Line(text, SystemTextToUtf8(text));
    return kMdc2MdxUsage;
  }

  std::vector<Job> jobs;
  // "a.mdc b.mdx" is one job with a named output, "a.mdc b.mdc" two jobs with default outputs.
  // Three names are three inputs, whatever their extensions.
  if (names.size() == 2 && !EndsInMdc(names[1].bytes)) {
    jobs.push_back(Job{names[0], names[1]});
  } else {
    for (const ToolArgument& input : names) jobs.push_back(Job{input, DefaultOutput(input)});
  }
  // Silenced only now, so that --quiet does not swallow the help or version text above.
  if (quiet) out.file = nullptr;
  int status = kMdc2MdxConverted;
  for (const Job& job : jobs) {
    // Once set, the failure stays: a later song that converts does not reset it.
    if (!Convert(job, force, out, messages)) status = kMdc2MdxFailed;
  }
  return status;
}

int RunMdc2Mdx(int argc, const char* const* argv, std::FILE* out, std::FILE* messages) {
  std::vector<ToolArgument> arguments;
  // argv[0] is the program's name, not an argument.
  for (int i = 1; i < argc; ++i) arguments.push_back(ArgumentFromBytes(argv[i]));
  return RunMdc2Mdx(arguments, out, messages);
}

}  // namespace orvela::tools
