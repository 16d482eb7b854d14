#include <sys/wait.h>

#include <cstdlib>

#include "release/program_run.h"
#include "support/fixture_files.h"

namespace orvela::test {

namespace {

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string Contents(const std::string& path) {
  Bytes bytes;
  ReadFileBytes(path, &bytes);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

ProgramRun RunBuiltProgram(const std::string& name, const std::vector<std::string>& args,
                           const std::string& scratchDirectory) {
  ProgramRun run;
  const char* build = std::getenv("ORVELA_BUILD_DIR");
  std::string command = ShellQuoted(std::string(build ? build : ".") + "/bin/" + name);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  std::string outPath = scratchDirectory + "program.out";
  std::string errPath = scratchDirectory + "program.err";
  command += " >" + ShellQuoted(outPath) + " 2>" + ShellQuoted(errPath);
  int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return run;
  // The shell answers 127 when it found no program to run.
  run.started = WEXITSTATUS(status) != 127;
  run.exitCode = WEXITSTATUS(status);
  run.out = Contents(outPath);
  run.err = Contents(errPath);
  return run;
}

}  // namespace orvela::test
