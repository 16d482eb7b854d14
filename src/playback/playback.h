// The host's playback entry points.
#pragma once

#include "settings/configuration.h"

namespace orvela {

void Init();
void Quit();
void Pause();
void UnPause();
int IsPaused();
void Stop();
int GetLength();
int GetOutputTime();
void SetOutputTime(int ms);
// The host's Play, with the settings of the module.
int Play(const Configuration& configuration, const char* path);

// Turns the host's path into the ANSI path (kPathSize bytes) the module plays; false
// when there is none. Called once the playback is the caller's, so that what it makes
// for the new song (copies in the scratch folder) never touches the one still playing.
using HostPathResolver = bool (*)(const void* hostPath, char* ansiPath);
// Play for a host that hands paths of its own form: resolve makes the ANSI path, and
// Play goes on with it as with an ANSI host's. A path without an ANSI form answers -1,
// as a file that cannot be found.
int PlayHostPath(const Configuration& configuration, const void* hostPath,
                 HostPathResolver resolve);

}  // namespace orvela
