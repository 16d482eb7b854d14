// Requests as the driver reads them from the area's message buffer, and the replies it
// writes back there: 32-bit little-endian values and NUL-terminated strings, packed
// without alignment.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "options.h"
#include "byte_view.h"

namespace orvela::standin {

struct DriverRequest {
  int32_t command = 0;
  std::vector<int32_t> values;  // every value after the code (and the string), closing 0s too
  std::string text;             // the string of CommandLineCommand and ExitCommand
  bool complete = false;        // every item of the command's layout lay inside the area
};

// Reads the request by its command's layout: StateCommand state, 0; CommandLineCommand
// text, 0, 0; PositionCommand argument, 0; ExitCommand text, 0; LevelCommand left,
// right, 0. An unknown code is read as three values.
DriverRequest ReadRequest(ByteView message);

// Echo, byte count, payload; the faults bend exactly these three.
std::vector<int32_t> MakeReply(int32_t command, const std::vector<int32_t>& payload,
                               bool payloadStartsWithStatus, const DriverFaults& faults);

// false (and nothing written) when the reply does not fit the room left in the area.
bool WriteReply(uint8_t* message, size_t room, const std::vector<int32_t>& reply);

// Echo written when badecho is chosen: a code no command has.
constexpr int32_t kWrongEchoOffset = 100;

}  // namespace orvela::standin
