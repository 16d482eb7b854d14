/*
 * Takes the arguments from argv, keeping their bytes for opening files and adding a UTF-8 form.
 * Bytes that are well-formed UTF-8 pass unchanged; others are read as code page 932.
 */
#include "cp932_text.h"
#include "tool_arguments.h"

namespace orvela::tools {

std::string SystemTextToUtf8(const std::string& bytes) {
  return IsUtf8(bytes) ? bytes : Cp932ToUtf8(bytes);
}

ToolArgument ArgumentFromBytes(const std::string& bytes) {
  return ToolArgument{bytes, SystemTextToUtf8(bytes)};
}

// The shell has expanded the wildcards already.
std::vector<ToolArgument> ProgramArguments(int argc, char** argv) {
  std::vector<ToolArgument> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(ArgumentFromBytes(argv[i]));
  return arguments;
}

}  // namespace orvela::tools
