// Files and paths the driver tests share: where the helper programs are, fresh marker
// files, and bounded waits for a file to say something.
#pragma once
#include <string>

namespace orvela::test {

// The directory of the running test program, ending in a separator.
std::string ProgramDirectory();
// A path under ORVELA_BUILD_DIR in the form Windows programs take ("Z:\...").
std::string BuildTreePath(const std::string& relative);
// A new, empty directory under the temporary directory, ending in a separator.
std::string FreshDirectory(const std::string& name);
std::string ReadWholeText(const std::string& path);
bool CopyProgram(const std::string& from, const std::string& to);
// Bounded: true once the file holds text, false when timeoutMs passed first.
bool WaitForText(const std::string& path, const std::string& text, unsigned timeoutMs);

}  // namespace orvela::test
