// End-to-end set-up around the real IN_Orvela.dll: a play directory holding a copy of
// the library and an INI file whose driver is the stand-in driver, the library loaded
// into the test's own process the way the host loads it, and reading what the driver
// was handed. Every wait here is bounded.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hostapi/input_module.h"
#include "support/fixture_files.h"
#include "support/win32/standin_events.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {

struct E2eFileType {
  std::string description;
  std::string extensions;  // EXT_n
  std::string options;     // OPT_n
};

struct E2ePlaySettings {
  unsigned durationMs = 60000;        // of every song the stand-in driver plays
  std::vector<E2eFileType> types;     // TYP_n/EXT_n/OPT_n from 0 on; none: the built-in type
  std::vector<std::string> pdxPaths;  // PDXPath_n from 0 on
  // The driver is a copy of the stand-in in a directory whose name holds a blank, so
  // the setting begins with an unquoted path that has one.
  bool driverPathWithBlank = false;
  std::string driverOptions;  // more fixed options in the setting, after "/A2"
  std::vector<std::pair<std::string, std::string>> otherKeys;  // any other keys, in order
};

// A fresh directory with IN_Orvela.dll (a copy of the built one) and IN_Orvela.ini
// beside it. The INI's MDXDRVPath is the stand-in driver with its log in this
// directory, the song duration and a lifetime bound of a minute, then "/A2".
class E2ePlayDirectory {
 public:
  explicit E2ePlayDirectory(const E2ePlaySettings& settings, const std::string& stem = "e2e");
  E2ePlayDirectory(const E2ePlayDirectory&) = delete;
  E2ePlayDirectory& operator=(const E2ePlayDirectory&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Path() const { return dir_.Path(); }  // ends in '\'
  std::string DllPath() const { return dir_ / "IN_Orvela.dll"; }
  std::string LogPath() const { return dir_ / "driver.log"; }
  // The MDXDRVPath setting as written: every command line the module builds starts so.
  const std::string& DriverSetting() const { return driverSetting_; }
  std::string File(const std::string& name) const { return dir_ / name; }
  std::string Directory(const std::string& name) const { return dir_.Directory(name); }
  // Writes bytes to Path() + name and answers that path.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

  std::vector<StandinEvent> DriverLog() const;
  // Polls the driver's log until done holds; the last events read go to seen.
  bool WaitForDriver(const std::function<bool(const std::vector<StandinEvent>&)>& done,
                     unsigned timeoutMs = 15000, std::vector<StandinEvent>* seen = nullptr) const;

 private:
  TempFolder dir_;
  std::string driverSetting_;
  bool ready_ = false;
};

// The command lines the driver received, in order: its own when it was started, then
// every one handed over with CommandLineCommand.
std::vector<std::string> DriverCommandLines(const std::vector<StandinEvent>& log);
// The `song` lines, in order.
std::vector<StandinEvent> DriverSongs(const std::vector<StandinEvent>& log);
// The `request` lines of one command code whose values are exactly values.
size_t CountRequests(const std::vector<StandinEvent>& log, int code,
                     const std::vector<long long>& values);
size_t CountRequests(const std::vector<StandinEvent>& log, int code);

// Ends every driver that the log says was started and that still runs, by its pid.
// Answers how many it ended.
int EndDriversOfLog(const std::string& logPath);

// Names of the files in directory (ending in '\') whose names begin with prefix.
std::vector<std::string> FilesStartingWith(const std::string& directory, const std::string& prefix);

// IN_Orvela.dll loaded into this process as the host loads it: the record had, its
// main window set to a window of this thread (class "Winamp v1.x"), Init called, and
// SetInfo set to a recorder. The destructor stops, quits and unloads it.
class E2eModule {
 public:
  explicit E2eModule(const std::string& dllPath);
  ~E2eModule();
  E2eModule(const E2eModule&) = delete;
  E2eModule& operator=(const E2eModule&) = delete;

  bool Loaded() const { return record_ != nullptr; }
  InputModule& Record() { return *record_; }
  // Quit, once: the destructor does not call it again.
  void Quit();

  // Takes the messages waiting for this thread's windows.
  void Pump();
  // End notices (message 1026) the main window has received so far, after a Pump.
  int EndNotices();
  // Polls condition every 10 ms, pumping messages meanwhile, for at most timeoutMs.
  bool WaitUntil(const std::function<bool()>& condition, unsigned timeoutMs = 15000);

  // What the recorder saw: the number of SetInfo calls, the values of the last one, and
  // whether every call came from a thread other than this one.
  int SetInfoCalls() const;
  std::vector<int> LastSetInfo() const;
  bool SetInfoOffThisThread() const;
  // Whether the thread that made the last SetInfo call (the playback thread) is gone
  // by now; false when there was no call.
  bool SetInfoThreadEnded() const;

 private:
  void* library_ = nullptr;
  InputModule* record_ = nullptr;
  void* window_ = nullptr;
  bool quit_ = false;
};

}  // namespace orvela::test
