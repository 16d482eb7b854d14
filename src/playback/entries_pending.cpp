// Placeholder playback entries until the playback thread lands: they do nothing, and
// Play refuses nothing but plays nothing either.
#include "playback/playback.h"

namespace orvela {
void Init() {}
void Quit() {}
void Pause() {}
void UnPause() {}
int IsPaused() { return 0; }
void Stop() {}
int GetLength() { return 0; }
int GetOutputTime() { return 0; }
void SetOutputTime(int) {}
int Play(const char*) { return 0; }
}  // namespace orvela
