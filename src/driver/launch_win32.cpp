// Starting the driver process with the song's command line.
#include <windows.h>

#include <cstring>

#include "driver/application_name.h"
#include "driver/driver_session.h"
#include "platform/bounded.h"

namespace orvela {

namespace {

// Shared by every launch and filled anew by each; only the playback thread launches.
STARTUPINFOA LaunchStartup;
PROCESS_INFORMATION LaunchProcess;

static_assert(sizeof(STARTUPINFOA) == 68, "the start-up record of a 32-bit process");

bool IsProgramFile(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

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
      DriverApplicationName(s->commandLine, programPart, &IsProgramFile, program, sizeof program)
          ? program
          : nullptr;

  if (!CreateProcessA(applicationName, s->commandLine, nullptr, nullptr, FALSE,
                      NORMAL_PRIORITY_CLASS, nullptr, startIn, &LaunchStartup,
                      &LaunchProcess)) {
    return false;
  }
  CloseHandle(LaunchProcess.hThread);
  CloseHandle(LaunchProcess.hProcess);
  return true;
}

}  // namespace orvela
