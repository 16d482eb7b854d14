#include <cstdio>
#include <cstring>

#include "orvela_info.h"
#include "platform/platform.h"
#include "utf8_text.h"

int main(int argc, char** argv) {
  // Tests and scripts read the lines byte for byte, titles may hold any byte.
  orvela::tools::UseBinaryStandardStreams();
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("orvela-info %s\n", ORVELA_VERSION);
    return 0;
  }
  // Native file names are UTF-8, where no byte of a multi-byte character is a '.' or
  // a '/': the name is scanned byte by byte. (The Windows build asks the system.)
  orvela::SetLeadByteCodePage(0);
  return orvela::tools::RunOrvelaInfo(argc, argv, stdout, stderr);
}
