/*
 * Starts the program with CreateProcessA, its output handles being the two files, waits for it and
 * reports its exit code. No shell takes part, so Argument has to quote each word for the child's C
 * runtime to split the line back into the same arguments.
 */
#include <windows.h>

#include "release/program_run.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {

namespace {

// A file the child writes into: inheritable, so that it can be its standard handle.
HANDLE CreateOutputFile(const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One argument as the C runtime's command-line parser reads it back.
std::string Argument(const std::string& text) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are escapes only in front of a quote, so there they are doubled and one more
    // escapes the quote: one backslash and a quote become three backslashes and a quote.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote comes next; undoubled, the last backslash would escape it.
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace

bool RunBuiltProgramToFiles(const std::string& name, const std::vector<std::string>& args,
                            const std::string& outPath, const std::string& errPath,
                            int* exitCode) {
  HANDLE out = CreateOutputFile(outPath);
  HANDLE err = CreateOutputFile(errPath);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::string commandLine = Argument(BuildBinPath(name + ".exe"));
  for (const std::string& arg : args) commandLine += " " + Argument(arg);
  PROCESS_INFORMATION info{};
  BOOL created = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                 CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &startup, &info);
  // The child has inherited its own handles, so the parent's are closed whether or not it started.
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  if (!created) return false;
  CloseHandle(info.hThread);
  // The tool reads a few headers; a minute means it hangs.
  if (WaitForSingleObject(info.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(info.hProcess, 9);
    WaitForSingleObject(info.hProcess, 5000);
  }
  // After a timeout this reads the 9 given to TerminateProcess, so a hang still counts as started.
  DWORD code = 0;
  if (GetExitCodeProcess(info.hProcess, &code)) *exitCode = static_cast<int>(code);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace orvela::test
