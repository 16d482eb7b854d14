#include <cstdio>

#include "mdc2mdx.h"
#include "platform/platform.h"
#include "tool_arguments.h"

int main(int argc, char** argv) {
  std::vector<orvela::tools::ToolArgument> arguments = orvela::tools::ProgramArguments(argc, argv);
  // Native file names are UTF-8, where no byte of a multi-byte character is a '.' or
  // a '/': the name is scanned byte by byte. (The Windows build asks the system.)
  orvela::SetLeadByteCodePage(0);
  return orvela::tools::RunMdc2Mdx(arguments, stdout, stderr);
}
