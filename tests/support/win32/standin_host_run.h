// Running the stand-in host from a Windows test and collecting what it printed.
#pragma once
#include <string>
#include <vector>

#include "support/win32/standin_events.h"

namespace orvela::test {

struct StandinHostRun {
  bool started = false;
  bool finished = false;  // ended within the bound (else it was ended by force)
  long exitCode = -1;
  std::string output;     // stdout and stderr as printed
  std::vector<StandinEvent> events;
};

// Runs "standin_host.exe" + " " + arguments (quote paths yourself; see Quoted) and
// waits at most timeoutMs for it to end, reading its output meanwhile.
StandinHostRun RunStandinHost(const std::string& arguments, unsigned timeoutMs = 60000);
// The same with UTF-16 arguments, which reach the host's wide command line whole.
StandinHostRun RunStandinHostWide(const std::wstring& arguments, unsigned timeoutMs = 60000);
// The whole command line, the program's path included.
StandinHostRun RunStandinHostCommand(const wchar_t* commandLine, unsigned timeoutMs = 60000);

}  // namespace orvela::test
