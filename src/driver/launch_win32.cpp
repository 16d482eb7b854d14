// Starting the driver process with the song's command line.
#include <windows.h>

#include <cstring>

#include "driver/application_name.h"
#include "driver/driver_session.h"
#include "driver/launched_driver.h"
#include "settings/paths.h"
#include "platform/bounded.h"
#include "platform/platform.h"

namespace orvela {

namespace {

// Shared by every launch and filled anew by each; only the playback thread launches.
STARTUPINFOA LaunchStartup;
PROCESS_INFORMATION LaunchProcess;
// The newest driver started, kept open until unload (ForgetLaunchedDriver): the system
// keeps a process's handle valid after it ended, so it still tells that it has.
HANDLE LaunchedProcess = nullptr;
volatile LONG Contacted = 0;

static_assert(sizeof(STARTUPINFOA) == 68, "the start-up record of a 32-bit process");

}  // namespace

bool LaunchDriver(DriverSession* s) {
  std::memset(&LaunchStartup, 0, sizeof LaunchStartup);
  LaunchStartup.cb = sizeof LaunchStartup;
  LaunchStartup.dwFlags = STARTF_USESHOWWINDOW;
  LaunchStartup.wShowWindow = SW_HIDE;
  std::memset(&LaunchProcess, 0, sizeof LaunchProcess);

  char directory[kPathSize];
  DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
  // A directory that cannot be had or does not fit: the new process then inherits
  // ours, which is the directory meant anyway.
  const char* startIn = (length > 0 && length < sizeof directory) ? directory : nullptr;

  // The command line the driver receives stays as built; only a program path with a
  // blank in it is named explicitly, so that no "C:\Program.exe" is run instead.
  // Only the driver setting the line begins with can hold the program; what follows it
  // (a PDX directory, options, the song) is the module's own addition.
  size_t lineLength = strnlen(s->commandLine, sizeof s->commandLine);
  size_t programPart = s->programPart > 0 && s->programPart <= lineLength ? s->programPart
                                                                          : lineLength;
  char program[kPathSize];
  const char* applicationName =
      DriverApplicationName(s->commandLine, programPart, &IsFileAt, program, sizeof program)
          ? program
          : nullptr;

  if (!CreateProcessA(applicationName, s->commandLine, nullptr, nullptr, FALSE,
                      NORMAL_PRIORITY_CLASS, nullptr, startIn, &LaunchStartup,
                      &LaunchProcess)) {
    s->launchError = GetLastError();
    return false;
  }
  CloseHandle(LaunchProcess.hThread);
  // Unlike the driver's other clients, the module keeps the process handle: it tells
  // whether the driver it started is still opening its area, and lets the module end
  // a driver of its own that no longer answers when the host unloads it.
  ForgetLaunchedDriver();
  LaunchedProcess = LaunchProcess.hProcess;
  NoteDriverContacted();
  return true;
}

bool LaunchedDriverRunning() {
  return LaunchedProcess && WaitForSingleObject(LaunchedProcess, 0) == WAIT_TIMEOUT;
}

bool LaunchedDriverExited() {
  return LaunchedProcess && WaitForSingleObject(LaunchedProcess, 0) == WAIT_OBJECT_0;
}

bool EndLaunchedDriver() {
  if (!LaunchedDriverRunning()) return false;
  if (!TerminateProcess(LaunchedProcess, 1)) return false;
  // Bounded: the system ends a process at once, but its mutex goes only when it has.
  WaitForSingleObject(LaunchedProcess, 1000);
  return true;
}

void ForgetLaunchedDriver() {
  if (LaunchedProcess) CloseHandle(LaunchedProcess);
  LaunchedProcess = nullptr;
}

bool DriverContacted() { return Contacted != 0; }
void NoteDriverContacted() { InterlockedExchange(&Contacted, 1); }
void ForgetDriverContact() { InterlockedExchange(&Contacted, 0); }

bool FindDriverProgram(const char* commandLine, size_t programPart, char* program, size_t size) {
  size_t length = strnlen(commandLine, kCommandLineSize);
  size_t part = programPart > 0 && programPart <= length ? programPart : length;
  if (!NameDriverProgram(commandLine, part, &IsFileAt, program, size)) return false;
  // A name with a directory part is opened as it stands; a bare one is looked for
  // where the system looks for programs, ".exe" added when it has no extension.
  if (DirectoryPartLength(program) > 0) {
    if (IsFileAt(program)) return true;
    // As when the driver is started: a program named without an extension is run
    // with ".exe" added.
    char extension[kTextSize];
    char withExe[kPathSize];
    return ExtensionOf(extension, sizeof extension, program) && extension[0] == '\0' &&
           CopyText(withExe, sizeof withExe, program) &&
           AppendText(withExe, sizeof withExe, ".exe") && IsFileAt(withExe);
  }
  char found[MAX_PATH];
  char* filePart = nullptr;
  DWORD n = SearchPathA(nullptr, program, ".exe", sizeof found, found, &filePart);
  return n > 0 && n < sizeof found && IsFileAt(found);
}

}  // namespace orvela
