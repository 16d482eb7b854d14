/*
 * Compares device and inode behind any links; a path that stat cannot reach matches nothing.
 */
#include <sys/stat.h>

#include "mdc2mdx.h"

namespace orvela::tools {

bool SameFile(const ToolArgument& a, const ToolArgument& b) {
  struct stat sa, sb;
  if (::stat(a.bytes.c_str(), &sa) != 0 || ::stat(b.bytes.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace orvela::tools
