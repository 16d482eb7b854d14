#include <cstdio>
#include <cstring>

#include "mdc2mdx.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("mdc2mdx %s\n", ORVELA_VERSION);
    return 0;
  }
  // Native file names are UTF-8, where no byte of a multi-byte character is a '.' or
  // a '/': the name is scanned byte by byte. (The Windows build asks the system.)
  orvela::SetLeadByteCodePage(0);
  return orvela::tools::RunMdc2Mdx(argc, argv, stderr);
}
