/*
 * Lets the system's half run the program into two files, then reads both files back into one
 * result.
 */
#include "release/program_run.h"

#include "support/fixture_files.h"

namespace orvela::test {

namespace {
std::string Contents(const std::string& path) {
  Bytes bytes;
  ReadFileBytes(path, &bytes);
  return std::string(bytes.begin(), bytes.end());
}
}  // namespace

ProgramRun RunBuiltProgram(const std::string& name, const std::vector<std::string>& args,
                           const std::string& scratchDirectory) {
  ProgramRun run;
  std::string outPath = scratchDirectory + "program.out";
  std::string errPath = scratchDirectory + "program.err";
  run.started = RunBuiltProgramToFiles(name, args, outPath, errPath, &run.exitCode);
  // When nothing started, out and err stay empty, so text an earlier run left in these files is
  // not picked up.
  if (run.started) {
    run.out = Contents(outPath);
    run.err = Contents(errPath);
  }
  return run;
}

}  // namespace orvela::test
