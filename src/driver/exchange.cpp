#include "driver/exchange.h"

#include "driver/protocol.h"
#include "driver/shared_area.h"
#include "platform/platform.h"

namespace orvela {

namespace {

// A reply the driver still owes this process: the slot it will answer and the
// generation of the area it was asked in. Written and read only while the area's
// lock is held, so the lock orders every exchange of the process around it.
struct OwedReply {
  bool pending;
  int8_t slot;
  uint32_t generation;
};

OwedReply Owed{};

DriverRequest Request(int32_t code, const char* text, int32_t first, int valueCount) {
  DriverRequest request{};
  request.code = code;
  request.text = text;
  request.values[0] = first;  // the rest are the closing zeros
  request.valueCount = valueCount;
  request.replyPauses = kReplyPauseLimit;
  return request;
}

void WriteRequestMessage(DriverSession* s, const DriverRequest& request) {
  PutValue(s, request.code);
  if (request.text) PutString(s, request.text);
  for (int i = 0; i < request.valueCount && i < 3; ++i) PutValue(s, request.values[i]);
}

// Echo and byte count, then as many payload values as asked for and as the byte count
// covers: what lies past it is not the driver's answer.
void ReadReply(DriverSession* s, int wanted, DriverReply* reply) {
  if (!GetValue(s, &reply->echo) || !GetValue(s, &reply->byteCount)) return;
  for (int i = 0; i < wanted && i < 2; ++i) {
    if (reply->byteCount < 4 * (i + 1)) break;
    if (!GetValue(s, &reply->payload[i])) break;
    reply->payloadCount = i + 1;
  }
}

// Takes away what answers nobody before this client writes its request. A reply to
// the slot just claimed is one: the slot was free, so its last holder is gone (another
// process whose wait ran out). A reply this process is still owed is awaited first,
// at most pauses pauses, so that it cannot land on the request written next.
void SettleOwedReply(DriverSession* s, int pauses) {
  if (Owed.pending && Owed.generation == s->generationSeen) {
    if (AwaitReply(s, -Owed.slot, pauses) == ReplyWait::kAnswered) {
      WriteRequest(s, 0);
    } else {
      s->driverSilent = true;
    }
  }
  Owed.pending = false;  // answered, given up, or asked of an area that is gone
  if (ReadRequest(s) == -s->slot) WriteRequest(s, 0);
}

}  // namespace

DriverRequest StateRequest(int32_t state) { return Request(driver::kStateCommand, nullptr, state, 2); }

DriverRequest StateQuery() {
  DriverRequest request = StateRequest(driver::kStateQuery);
  request.replyValues = 2;
  return request;
}

DriverRequest CommandLineRequest(const char* commandLine) {
  DriverRequest request = Request(driver::kCommandLineCommand, commandLine, 0, 2);
  request.replyValues = 1;
  request.replyPauses = kHandOverPauseLimit;
  return request;
}

DriverRequest SeekRequest(int32_t targetPlusOne) {
  return Request(driver::kPositionCommand, nullptr, targetPlusOne, 2);
}

DriverRequest PositionQuery() {
  DriverRequest request = SeekRequest(0);
  request.replyValues = 2;
  return request;
}

DriverRequest ExitRequest(const char* text) { return Request(driver::kExitCommand, text, 0, 1); }

DriverRequest LevelRequest(int32_t left, int32_t right) {
  DriverRequest request = Request(driver::kLevelCommand, nullptr, left, 3);
  request.values[1] = right;
  return request;
}

bool ExchangeRequest(DriverSession* s, bool launch, const DriverRequest& request,
                     DriverReply* reply) {
  if (reply) *reply = DriverReply{};
  if (!OpenDriverSession(s, launch)) return false;
  bool sent = false;
  SettleOwedReply(s, request.replyPauses < kReplyPauseLimit ? request.replyPauses
                                                             : kReplyPauseLimit);
  if (WaitIdle(s, 0)) {
    WriteRequestMessage(s, request);
    // A request that did not fit the area is not handed over in part.
    if (!s->messageFull) {
      sent = true;
      WriteRequest(s, s->slot);
      ReplyWait wait = AwaitReply(s, -s->slot, request.replyPauses);
      if (wait == ReplyWait::kAnswered) {
        s->driverSilent = false;
        if (reply) {
          reply->came = true;
          if (request.replyValues > 0) ReadReply(s, request.replyValues, reply);
        }
      } else if (wait == ReplyWait::kOverdue) {
        s->driverSilent = true;
        Owed = OwedReply{true, s->slot, s->generationSeen};
      }
      WriteRequest(s, 0);
      if (request.holdMs > 0) SleepMs(request.holdMs);
    }
  }
  CloseDriverSession(s);
  return sent;
}

void ForgetOwedReply() { Owed = OwedReply{}; }

}  // namespace orvela
