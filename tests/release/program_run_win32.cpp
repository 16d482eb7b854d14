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

namespace {

// Starts the command line with the two files as its standard output and error and
// waits for it; false when it could not be started.
bool RunToFiles(std::wstring commandLine, const std::string& outPath, const std::string& errPath,
                int* exitCode) {
  HANDLE out = CreateOutputFile(outPath);
  HANDLE err = CreateOutputFile(errPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION info{};
  BOOL created = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                 CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &startup, &info);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  if (!created) return false;
  CloseHandle(info.hThread);
  // The tool reads a few headers; a minute means it hangs.
  if (WaitForSingleObject(info.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(info.hProcess, 9);
    WaitForSingleObject(info.hProcess, 5000);
  }
  DWORD code = 0;
  if (GetExitCodeProcess(info.hProcess, &code)) *exitCode = static_cast<int>(code);
  CloseHandle(info.hProcess);
  return true;
}

std::wstring Wide(const std::string& ansi) {
  int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], n);
  return wide;
}

}  // namespace

bool RunBuiltProgramToFiles(const std::string& name, const std::vector<std::string>& args,
                            const std::string& outPath, const std::string& errPath,
                            int* exitCode) {
  std::string commandLine = Argument(BuildBinPath(name + ".exe"));
  for (const std::string& arg : args) commandLine += " " + Argument(arg);
  return RunToFiles(Wide(commandLine), outPath, errPath, exitCode);
}

ProgramRun RunBuiltProgramWide(const std::string& name, const std::wstring& arguments,
                               const std::string& scratchDirectory) {
  ProgramRun run;
  std::string outPath = scratchDirectory + "program.out";
  std::string errPath = scratchDirectory + "program.err";
  std::wstring commandLine = Wide(Argument(BuildBinPath(name + ".exe"))) + L" " + arguments;
  run.started = RunToFiles(commandLine, outPath, errPath, &run.exitCode);
  std::string bytes;
  if (run.started && ReadWholeFile(outPath, &bytes)) run.out = bytes;
  if (run.started && ReadWholeFile(errPath, &bytes)) run.err = bytes;
  return run;
}

}  // namespace orvela::test
