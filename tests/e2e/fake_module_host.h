// The stand-in host run with the tests' fake module (standins_fake_module.cpp) as its
// module, and the human view's lines as a user's terminal would show them.
#pragma once
#include <string>
#include <vector>

#include "support/win32/standin_host_run.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {

constexpr unsigned kFakeHostRunBound = 60000;

// standin_host OPTIONS standins_fake_module.dll PATH ... (each path quoted).
inline StandinHostRun RunHostWithFakeModule(const std::string& options,
                                            const std::vector<std::string>& paths) {
  std::string arguments = options + " " + Quoted(BuildBinPath("standins_fake_module.dll"));
  for (const std::string& path : paths) arguments += " " + Quoted(path);
  return RunStandinHost(arguments, kFakeHostRunBound);
}

// The human view's lines as they stay on screen: a bar redrawn after a CR leaves only
// what came after the last CR of its line; lines left empty are dropped.
inline std::vector<std::string> ScreenLines(const std::string& output) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    std::string line = output.substr(start, end == std::string::npos ? end : end - start);
    size_t cr = line.rfind('\r');
    if (cr != std::string::npos) line = line.substr(cr + 1);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace orvela::test
