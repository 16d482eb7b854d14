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

}  // namespace orvela
