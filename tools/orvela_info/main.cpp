#include <cstdio>
#include <cstring>

#include "console_text.h"
#include "orvela_info.h"
#include "platform/platform.h"
#include "tool_arguments.h"

int main(int argc, char** argv) {
  // Tests and scripts read the lines byte for byte, titles may hold any byte.
  orvela::tools::UseBinaryStandardStreams();
  std::vector<orvela::tools::ToolArgument> arguments = orvela::tools::ProgramArguments(argc, argv);
  // Native file names are UTF-8, where no byte of a multi-byte character is a '.' or
  // a '/': the name is scanned byte by byte. (The Windows build asks the system.)
  orvela::SetLeadByteCodePage(0);
  // Banks and songs are found as the player finds them on Windows, whatever the case
  // of their names.
  orvela::SetFileNamesIgnoreCase(true);
  return orvela::tools::RunOrvelaInfo(arguments, stdout, stderr);
}
