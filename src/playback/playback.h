// The host's playback entry points.
#pragma once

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
int Play(const char* path);

}  // namespace orvela
