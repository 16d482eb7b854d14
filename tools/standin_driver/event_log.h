// The stand-in driver's log: one line per event, appended and written at once, so that
// several stand-ins (a test may start a second one) can share one file.
#pragma once
#include <string>

#include "event_line.h"

namespace orvela::standin {

// With an empty path the lines go to stdout.
void OpenEventLog(const std::string& path);
void LogEvent(const EventLine& line);
void CloseEventLog();

}  // namespace orvela::standin
