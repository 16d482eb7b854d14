// Files and paths the driver tests share: where the helper programs are, and bounded
// waits for a file to say something. Fresh directories for marker files are
// TempFolder (support/fixture_files.h).
#pragma once
#include <string>

#include "support/win32/standin_paths.h"

namespace orvela::test {

// The directory of the running test program, ending in a separator.
std::string ProgramDirectory();
// The file's text as it is now ("" when there is no file); a writer may hold it open.
std::string ReadWholeText(const std::string& path);
bool CopyProgram(const std::string& from, const std::string& to);
// Bounded: true once the file holds text, false when timeoutMs passed first.
bool WaitForText(const std::string& path, const std::string& text, unsigned timeoutMs);

}  // namespace orvela::test
