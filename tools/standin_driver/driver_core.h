// What the stand-in does with a request once it has read it, and with each command
// line it takes: the song state, the replies and the log lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "options.h"
#include "request_codec.h"
#include "song_check.h"
#include "song_state.h"

namespace orvela::standin {

struct DriverCore {
  DriverOptions options;
  SongState song;
  SongFiles files{};
  int32_t levelLeft = 100;
  int32_t levelRight = 100;
};

struct RequestOutcome {
  std::vector<int32_t> reply;  // echo, byte count, payload
  bool exit = false;           // ExitCommand: end once the client has the reply
};

// Takes a command line (its own at start, or one handed over by CommandLineCommand):
// logs the song line and starts the song. An own command line without a song path
// only starts the driver idle, and logs nothing.
void TakeCommandLine(DriverCore* core, const std::string& line, const char* source, uint32_t now);

RequestOutcome CarryOut(DriverCore* core, const DriverRequest& request, uint32_t now);

// Logs the request as read from the area.
void LogRequest(int32_t slot, const DriverRequest& request, int32_t lock, bool claimed);

// Logs "ended" when the song reached its duration since the last call.
void AdvanceAndLog(DriverCore* core, uint32_t now);

}  // namespace orvela::standin
