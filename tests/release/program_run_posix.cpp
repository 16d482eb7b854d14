/*
 * Builds one shell command line with each word quoted and both outputs redirected, hands it to
 * std::system and turns the status into started or not and an exit code.
 */
#include <sys/wait.h>

#include <cstdlib>

#include "release/program_run.h"

namespace orvela::test {

namespace {

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

bool RunBuiltProgramToFiles(const std::string& name, const std::vector<std::string>& args,
                            const std::string& outPath, const std::string& errPath,
                            int* exitCode) {
  const char* build = std::getenv("ORVELA_BUILD_DIR");
  std::string command = ShellQuoted(std::string(build ? build : ".") + "/bin/" + name);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  command += " >" + ShellQuoted(outPath) + " 2>" + ShellQuoted(errPath);
  int status = std::system(command.c_str());
  // exitCode is left untouched on this path.
  if (status == -1 || !WIFEXITED(status)) return false;
  *exitCode = WEXITSTATUS(status);
  // The shell answers 127 when it found no program to run.
  return *exitCode != 127;
}

}  // namespace orvela::test
