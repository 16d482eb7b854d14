/*
 * Names, probes and writes the output file with POSIX calls. The write either creates a new file
 * or, with replace, empties the one there; a failure after the open removes the path again. Errors
 * are kept as errno values until Reason words them.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "mdc2mdx.h"

namespace orvela::tools {

namespace {
// "Is a directory" reads as "is a directory" behind a colon.
std::string Reason(int error) {
  std::string text = std::strerror(error);
  // The second letter must be small, so a text starting with an abbreviation keeps its capitals.
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}
}  // namespace

ToolArgument DefaultOutput(const ToolArgument& input) {
  return ArgumentFromBytes(DefaultMdxPath(input.bytes));
}

bool PathExists(const ToolArgument& path) {
  struct stat info;
  // lstat does not follow links: a dangling link counts as existing too.
  return ::lstat(path.bytes.c_str(), &info) == 0;
}

WriteOutcome WriteOutputFile(const ToolArgument& output, const std::vector<uint8_t>& bytes,
                             bool replace, std::string* reason) {
  const std::string& path = output.bytes;
  // O_EXCL: a file that appeared since the caller looked is not overwritten either.
  int flags = O_WRONLY | O_CREAT | (replace ? O_TRUNC : O_EXCL);
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    if (errno == EEXIST && !replace) return WriteOutcome::AlreadyExists;
    *reason = Reason(errno);
    return WriteOutcome::Failed;
  }
  size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno; EIO stands in, and the loop cannot spin.
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // close can report a delayed write error; an earlier error is kept.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return WriteOutcome::Written;
  ::unlink(path.c_str());
  *reason = Reason(error);
  return WriteOutcome::Failed;
}

}  // namespace orvela::tools
