// mdc2mdx: converts a user's MDC songs into MDX files with the module's own
// translation, keeping the PDX name as the song gives it, never overwriting a file
// unless told to.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tool_arguments.h"

namespace orvela::tools {

enum Mdc2MdxStatus {
  kMdc2MdxConverted = 0,
  kMdc2MdxFailed = 1,  // some song not converted: unreadable, not MDC, too large, own
                       // input, existing or unwritable output
  kMdc2MdxUsage = 2,
};

// mdc2mdx [--force] [--quiet] INPUT.mdc [OUTPUT.mdx] | INPUT.mdc...: exactly two names
// of which the second does not end in ".mdc" are an input and its output; any other
// list is a list of inputs, each converted beside itself with the extension .mdx. One
// line per written file goes to out (none with --quiet), one line per failure to
// messages; a failure does not stop the others.
int RunMdc2Mdx(const std::vector<ToolArgument>& arguments, std::FILE* out, std::FILE* messages);
// The same with arguments as bytes of the system's encoding.
int RunMdc2Mdx(int argc, const char* const* argv, std::FILE* out, std::FILE* messages);

// The input's path with its extension replaced by ".mdx" (added when it has none).
std::string DefaultMdxPath(const std::string& input);

// The system's half (same_file_*.cpp, output_file_*.cpp). On Windows an output is made
// under its own UTF-16 name, which its ANSI bytes may not spell.
// True when both paths name the same existing file.
bool SameFile(const ToolArgument& a, const ToolArgument& b);
// The output beside input: its name with the extension .mdx, as DefaultMdxPath (on
// Windows from the input's own name, not from a short name it was opened by).
ToolArgument DefaultOutput(const ToolArgument& input);
// True when something (a file, a folder) has that name.
bool PathExists(const ToolArgument& path);
enum class WriteOutcome { Written, AlreadyExists, Failed };
// Writes bytes as the file path: a new file only, unless replace. On failure nothing of
// this write is left behind and reason holds the system's words for it, in the
// system's encoding.
WriteOutcome WriteOutputFile(const ToolArgument& path, const std::vector<uint8_t>& bytes,
                             bool replace, std::string* reason);

}  // namespace orvela::tools
