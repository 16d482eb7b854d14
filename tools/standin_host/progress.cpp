/*
 * Formats times and the progress bar as plain text, with no state of its own.
 */
#include "progress.h"

#include <cstdio>

namespace orvela::standin {

std::string FormatClock(long long ms) {
  if (ms < 0) ms = 0;
  long long seconds = ms / 1000;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60,
                  seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  }
  return text;
}

std::string FormatProgressBar(long long elapsedMs, long long lengthMs, int width, bool paused) {
  if (width < 1) width = 1;
  int filled = 0;
  if (lengthMs > 0 && elapsedMs > 0) {
    // Rounds down: 50000 of 150000 ms at width 40 gives 13 cells. The cap at width keeps width -
    // filled from going negative below.
    long long cells = elapsedMs >= lengthMs ? width : elapsedMs * width / lengthMs;
    filled = static_cast<int>(cells);
  }
  std::string bar = "[" + std::string(filled, '#') + std::string(width - filled, '-') + "]  ";
  bar += FormatClock(elapsedMs) + " / " + FormatClock(lengthMs);
  // Both endings are ten characters long, so a redraw in place wipes out "(paused)".
  bar += paused ? "  (paused)" : "          ";
  return bar;
}

}  // namespace orvela::standin
