// Starting, watching and ending the stand-in driver from a Windows test, and reading
// what it logged. Every wait here is bounded; a timed-out wait answers false.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "support/win32/standin_events.h"

namespace orvela::test {

struct StandinDriverLaunch {
  std::string log;          // --log=; empty leaves it to STANDIN_DRIVER_LOG
  std::string options;      // more stand-in tokens, e.g. "--duration=500 --fault=noreply"
  std::string driverArgs;   // what the module puts after the program, e.g. "/A2 /U C:\\p\\ /X"
  std::string song;         // put last in double quotes when not empty
};

// The command line the launch stands for, led by the quoted stand-in program. Without
// a --lifetime among the options it gets one of a minute, so nothing outlives a test
// for long.
std::string StandinDriverCommandLine(const StandinDriverLaunch& launch);

class StandinDriverProcess {
 public:
  StandinDriverProcess() = default;
  ~StandinDriverProcess();
  StandinDriverProcess(const StandinDriverProcess&) = delete;
  StandinDriverProcess& operator=(const StandinDriverProcess&) = delete;

  // Starts it hidden with CreateProcessA, as the module does, so it receives the command
  // line exactly as given.
  bool Start(const StandinDriverLaunch& launch);
  bool StartCommandLine(const std::string& commandLine);
  // The driver's mutex and area both exist.
  bool WaitReady(unsigned timeoutMs = 10000);
  // The process has ended.
  bool WaitExit(unsigned timeoutMs = 10000);
  // Ends it if it still runs and waits for that (bounded).
  void Stop();
  bool Running() const;
  unsigned long Id() const { return id_; }
  // The process's exit code, or -1 while it runs or when unknown.
  long ExitCode() const;

 private:
  void* process_ = nullptr;
  unsigned long id_ = 0;
};

bool WaitForDriverMutex(bool present, unsigned timeoutMs);
bool WaitForDriverArea(bool present, unsigned timeoutMs);
bool DriverWindowExists();
// Ends every process that owns a window of the driver's class: the drivers a module
// under test launched. Answers how many it ended.
int StopStandinDriversByWindow(unsigned timeoutMs = 5000);

std::vector<StandinEvent> ReadStandinLog(const std::string& path);
// Polls the log every 10 ms until done(events) holds; the last events read go to seen.
bool WaitForStandinLog(const std::string& path,
                       const std::function<bool(const std::vector<StandinEvent>&)>& done,
                       unsigned timeoutMs, std::vector<StandinEvent>* seen = nullptr);
// The log holds at least count events named name.
bool WaitForStandinEvent(const std::string& path, const std::string& name, size_t count,
                         unsigned timeoutMs, std::vector<StandinEvent>* seen = nullptr);

}  // namespace orvela::test
