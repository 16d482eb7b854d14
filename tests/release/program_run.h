// Runs one of the build's programs (bin/ of ORVELA_BUILD_DIR) the way a user's shell
// would and keeps what it wrote, byte for byte.
#pragma once
#include <string>
#include <vector>

namespace orvela::test {

struct ProgramRun {
  bool started = false;
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// name without ".exe"; outputs pass through files in scratchDirectory (which ends in a
// separator).
ProgramRun RunBuiltProgram(const std::string& name, const std::vector<std::string>& args,
                           const std::string& scratchDirectory);

#ifdef _WIN32
// The same with a raw command line after the program's name, in UTF-16, as a user
// types it into cmd.exe: quotes and wildcards exactly as given.
ProgramRun RunBuiltProgramWide(const std::string& name, const std::wstring& arguments,
                               const std::string& scratchDirectory);
#endif

// The system's half of it (program_run_posix.cpp, program_run_win32.cpp): runs the
// program with its standard output and error going into the two files; false when it
// could not be started.
bool RunBuiltProgramToFiles(const std::string& name, const std::vector<std::string>& args,
                            const std::string& outPath, const std::string& errPath,
                            int* exitCode);

}  // namespace orvela::test
