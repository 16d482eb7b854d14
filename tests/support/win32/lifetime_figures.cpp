/*
 * Writes a program's two counts as a small text file under the build directory, and answers false
 * without writing when ORVELA_BUILD_DIR is not set.
 */
#include <windows.h>

#include "support/win32/lifetime_figures.h"

#include <cstdlib>

#include "support/win32/standin_paths.h"

namespace orvela::test {

bool WriteLifetimeFigures(const std::string& program, long cycles, long faults) {
  const char* build = std::getenv("ORVELA_BUILD_DIR");
  if (!build) return false;
  std::string directory = WindowsPathOf(build);
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  directory += "figures\\";
  // The result is ignored because the call also fails when the directory exists already; the
  // answer rests on the file write.
  CreateDirectoryA(directory.c_str(), nullptr);
  std::string text = "cycles=" + std::to_string(cycles) + "\nfaults=" + std::to_string(faults) + "\n";
  return WriteWholeFile(directory + program + ".txt", text);
}

}  // namespace orvela::test
