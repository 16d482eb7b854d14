// One request and its reply on a driver session: every driver command is one of these.
#pragma once
#include <cstdint>

#include "driver/driver_session.h"

namespace orvela {

// From the start of message: code, then text when there is one, then the values
// (the closing 0 included).
struct DriverRequest {
  int32_t code;
  const char* text;       // null: no string follows the code
  int32_t values[3];
  int valueCount;
  int replyValues;        // payload values to read after echo and byte count; 0 reads nothing
  unsigned holdMs;        // pause before closing, lock still held, once the request was sent
};

struct DriverReply {
  int came;               // the driver answered
  int32_t echo;
  int32_t byteCount;
  int32_t payload[2];
  int payloadCount;       // payload values read: never more than the byte count covers
};

// Opens s (with launch when asked), waits for the area to be idle, writes the request,
// hands it over, waits for the reply, reads what the request asks for, sets request
// back to 0 and closes. reply may be null when nothing is read. Answers 1 when the
// request was handed to the driver.
int ExchangeRequest(DriverSession* s, int launch, const DriverRequest& request,
                    DriverReply* reply);

}  // namespace orvela
