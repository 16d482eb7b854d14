// What the module knows of the driver processes it started, and whether it has spoken
// to a driver at all since it was loaded.
#pragma once
#include <cstddef>

namespace orvela {

// The newest driver this process started is still running. Its process handle is
// kept for this: a second driver must not be started while the first is still
// opening its area, and one that no longer answers must not outlive the host.
bool LaunchedDriverRunning();
// Whether the newest driver this process started has ended.
bool LaunchedDriverExited();
// Ends the newest driver this process started when it still runs; true when it did.
bool EndLaunchedDriver();
// Lets go of the handle of the newest driver started (at unload, and for tests).
void ForgetLaunchedDriver();

// Since load (or the last ForgetDriverContact), this process has started a driver or
// handed one at least one request.
bool DriverContacted();
void NoteDriverContacted();
void ForgetDriverContact();

// The program that the first programPart bytes of commandLine (the driver setting;
// 0 takes the whole line) name: a quoted path, else the shortest prefix ending in
// ".exe" that exists (or the shortest such prefix), else its first word. program
// receives it; the answer says whether the system would find it: a path with a
// directory part as it stands, a bare name where the system looks for programs.
bool FindDriverProgram(const char* commandLine, size_t programPart, char* program, size_t size);

}  // namespace orvela
