// A thread of its own that samples the module while something plays: GetOutputTime,
// GetLength and IsPaused from another thread than Play, as the real host's display
// does. Machine mode prints "position" lines; human mode redraws the progress bar.
#pragma once

namespace orvela::standin {

// intervalMs 0 starts nothing.
bool StartSampler(int intervalMs);
void JoinSampler();

}  // namespace orvela::standin
