// One request and its reply on a driver session: every driver command is one of these.
#pragma once
#include <cstdint>

#include "driver/driver_session.h"

namespace orvela {

// From the start of message: code, then text when there is one, then the values
// (the closing 0 included). Made by the named builders below, never spelled out.
struct DriverRequest {
  int32_t code;
  const char* text;       // null: no string follows the code
  int32_t values[3];
  int valueCount;
  int replyValues;        // payload values to read after echo and byte count; 0 reads nothing
  int replyPauses;        // how long the reply is awaited, in pauses
  int owedPauses;         // how long a reply still owed is awaited first; 0: replyPauses
  // When set: sent only while the reply still owed is the one this session waits for
  // (tested under the area's lock, so no other request of the process can come between).
  const DriverSession* onlyIfOwedTo;
  // With onlyIfOwedTo: the reply still owed counts as due for this many milliseconds
  // more, past its request's own bound or past the moment it went overdue (nothing is
  // written meanwhile).
  int owedWatchMs;
  // When set: sent only while *onlyWhile still holds onlyWhileValue, tested the same way;
  // its reply is awaited only while it holds (then as if a stop had cut the wait short).
  const volatile long* onlyWhile;
  long onlyWhileValue;
};

// StateCommand: pause (0), play (1) or stop (2); no reply is read.
DriverRequest StateRequest(int32_t state);
// StateCommand -1: status and state are read.
DriverRequest StateQuery();
// CommandLineCommand: the driver loads the song (and its bank) before it answers,
// so the reply is awaited for the hand-over's own, longer bound.
DriverRequest CommandLineRequest(const char* commandLine);
// PositionCommand with the target in milliseconds plus 1; no reply is read.
DriverRequest SeekRequest(int32_t targetPlusOne);
// PositionCommand 0: status and position are read.
DriverRequest PositionQuery();
// ExitCommand with its text; the reply is awaited but not read.
DriverRequest ExitRequest(const char* text);
// LevelCommand with the left and right levels.
DriverRequest LevelRequest(int32_t left, int32_t right);

struct DriverReply {
  bool came;              // the driver answered
  int32_t echo;
  int32_t byteCount;
  int32_t payload[2];
  int payloadCount;       // payload values read: never more than the byte count covers
};

// Opens s (with launch when asked), waits for a reply still owed to an earlier request
// (see below) and for the area to be idle, writes the request, hands it over, waits
// for the reply, reads what the request asks for, sets request back to 0 and closes.
// reply may be null when nothing is read. Answers true when the request was handed to
// the driver; s->lastExchange tells how it ended.
//
// A reply that does not come within its bound, or before a stop, from a driver that is
// still there and has not reset its area, is owed: a slow driver still writes it later,
// over whatever stands in message then. The next exchange of this process therefore
// first waits for it (at most its own bound) and takes it away before it writes a
// request of its own. One whose wait a stop cut short is due within its request's own
// bound: until then no request is written (kBusy), since the busy driver would not read
// it and its late reply would be taken for that request's. One that did not come
// within its bound is waited for by the next exchange (at most an ordinary reply bound)
// and then given up, as is a stopped one past its bound: a driver that drops answers to
// withdrawn requests would otherwise never be spoken to again. The session then counts
// the driver as silent.
bool ExchangeRequest(DriverSession* s, bool launch, const DriverRequest& request,
                     DriverReply* reply);

// Whether this process still waits for a reply whose wait a stop cut short, within
// its request's bound.
bool DriverOwesReply();
// Makes s the session that waits for the reply still owed, whoever asked for it: a
// playback that is ending while the driver is busy with it (see HaltAfterOwedReply).
// false when nothing is owed.
bool AdoptOwedReply(const DriverSession* s);
// Whether the reply still owed is the one s adopted or asked for.
bool OwedReplyIsFor(const DriverSession* s);

// Forgets a reply owed by a driver: for a fresh start of the driver link (tests).
void ForgetOwedReply();

}  // namespace orvela
