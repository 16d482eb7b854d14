#include "driver/exchange.h"

#include "driver/shared_area.h"
#include "platform/platform.h"

namespace orvela {

namespace {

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

}  // namespace

int ExchangeRequest(DriverSession* s, int launch, const DriverRequest& request,
                    DriverReply* reply) {
  if (reply) *reply = DriverReply{};
  if (!OpenDriverSession(s, launch)) return 0;
  int sent = 0;
  // A reply to the slot this client has just claimed answers nobody: the slot was free,
  // so its last holder is gone. A driver leaves one when it answers after its client
  // stopped waiting (the reply wait is bounded); left standing it would keep every
  // later exchange from starting, so it is taken away as that client would have done.
  if (ReadRequest(s) == -s->slot) WriteRequest(s, 0);
  if (WaitIdle(s, 0)) {
    WriteRequestMessage(s, request);
    // A request that did not fit the area is not handed over in part.
    if (!s->messageFull) {
      sent = 1;
      WriteRequest(s, s->slot);
      if (WaitReply(s, -s->slot) && reply) {
        reply->came = 1;
        if (request.replyValues > 0) ReadReply(s, request.replyValues, reply);
      }
      WriteRequest(s, 0);
      if (request.holdMs > 0) SleepMs(request.holdMs);
    }
  }
  CloseDriverSession(s);
  return sent;
}

}  // namespace orvela
