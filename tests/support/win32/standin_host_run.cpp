#include <windows.h>

#include "support/win32/standin_host_run.h"

#include "support/win32/standin_paths.h"

namespace orvela::test {
namespace {

// Takes whatever the pipe holds now, without blocking.
void Drain(HANDLE pipe, std::string* output) {
  DWORD available = 0;
  // Peeking first matters because ReadFile would block on an empty pipe while the host still runs,
  // and the timeout would never be checked.
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    char buffer[4096];
    DWORD got = 0;
    DWORD want = available < sizeof buffer ? available : sizeof buffer;
    if (!ReadFile(pipe, buffer, want, &got, nullptr) || got == 0) return;
    output->append(buffer, got);
  }
}

}  // namespace

StandinHostRun RunStandinHost(const std::string& arguments, unsigned timeoutMs) {
  std::string commandLine = Quoted(StandinHostExe()) + " " + arguments;
  // The length -1 counts the terminating null too, so c_str() below hands on the text up to it.
  int n = MultiByteToWideChar(CP_ACP, 0, commandLine.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, commandLine.c_str(), -1, &wide[0], n);
  return RunStandinHostCommand(wide.c_str(), timeoutMs);
}

StandinHostRun RunStandinHostWide(const std::wstring& arguments, unsigned timeoutMs) {
  std::string exe = Quoted(StandinHostExe());
  std::wstring commandLine(exe.begin(), exe.end());
  return RunStandinHostCommand((commandLine + L" " + arguments).c_str(), timeoutMs);
}

StandinHostRun RunStandinHostCommand(const wchar_t* line, unsigned timeoutMs) {
  StandinHostRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into its command line, so it gets a copy of its own.
  std::wstring commandLine = line;
  BOOL created = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &startup, &info);
  CloseHandle(writeEnd);
  if (!created) {
    CloseHandle(readEnd);
    return run;
  }
  run.started = true;
  CloseHandle(info.hThread);
  DWORD start = GetTickCount();
  for (;;) {
    // Emptying the pipe on every turn keeps a host that prints a lot from blocking on a full one.
    Drain(readEnd, &run.output);
    if (WaitForSingleObject(info.hProcess, 10) == WAIT_OBJECT_0) {
      run.finished = true;
      break;
    }
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 it is
    // still 32 ms.
    if (GetTickCount() - start >= timeoutMs) {
      TerminateProcess(info.hProcess, 9);
      WaitForSingleObject(info.hProcess, 5000);
      break;
    }
  }
  // Output written after the loop's last drain is still in the pipe.
  Drain(readEnd, &run.output);
  DWORD code = 0;
  if (GetExitCodeProcess(info.hProcess, &code)) run.exitCode = static_cast<long>(code);
  CloseHandle(info.hProcess);
  CloseHandle(readEnd);
  run.events = ParseStandinEvents(run.output);
  return run;
}

}  // namespace orvela::test
