// What the user is told when the driver cannot be started: the one failure that no
// song can get past, so the module says so instead of letting the playlist race on.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvela {

enum class DriverProblem {
  kMissing,  // the program the driver setting names does not exist
  kRefused,  // the system refused to start it; reason says why
  kNoArea,   // it started but never got ready to take requests
};

constexpr const char* kDriverProblemCaption = "IN_Orvela";

// The message for problem, naming program, with the system's reason where there is
// one, and a hint to the MDXDRVPath key of the INI file at iniPath (or of the module's
// INI file when iniPath is empty). Cut to size bytes, always terminated.
void DriverProblemText(char* out, size_t size, DriverProblem problem, const char* program,
                       const char* reason, const char* iniPath);

// Shows the message in a box owned by the host's main window, on the calling thread,
// and returns once it is closed. reasonCode is the system's error code (0: none).
void ShowDriverProblem(DriverProblem problem, const char* program, uint32_t reasonCode,
                       const char* iniPath);
// Closes a box that a playback thread still shows: the library is about to go.
void CloseDriverProblems();

}  // namespace orvela
