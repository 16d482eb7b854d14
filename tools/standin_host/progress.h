// The human view's progress bar: elapsed against length.
#pragma once
#include <string>

namespace orvela::standin {

// "m:ss", or "h:mm:ss" from an hour up; negative times show as 0:00.
std::string FormatClock(long long ms);

// "[#######-------------]  0:42 / 2:30" with width cells; a length of 0 or less gives
// an empty bar. Elapsed beyond the length fills the bar and no more.
std::string FormatProgressBar(long long elapsedMs, long long lengthMs, int width, bool paused);

}  // namespace orvela::standin
