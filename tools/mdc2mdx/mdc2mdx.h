// mdc2mdx: converts a user's MDC song into an MDX file with the module's own
// translation, keeping the PDX name as the song gives it.
#pragma once
#include <cstdio>
#include <string>

namespace orvela::tools {

enum Mdc2MdxStatus {
  kMdc2MdxConverted = 0,
  kMdc2MdxFailed = 1,  // not an MDC file, unreadable, unwritable, too large, own input
  kMdc2MdxUsage = 2,
};

// mdc2mdx INPUT.mdc [OUTPUT.mdx]: the output defaults to the input's path with the
// extension .mdx. Messages go to messages (one line each).
int RunMdc2Mdx(int argc, const char* const* argv, std::FILE* messages);

// The input's path with its extension replaced by ".mdx" (added when it has none).
std::string DefaultMdxPath(const std::string& input);

// True when both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace orvela::tools
