#include "driver/exchange.h"

#include <windows.h>

#include <mutex>

#include "driver/launched_driver.h"
#include "driver/protocol.h"
#include "driver/shared_area.h"
#include "platform/platform.h"

namespace orvela {

namespace {

// A reply the driver still owes this process: the slot it will answer, the generation
// of the area it was asked in, the session that waits for it, and when it is given up.
// Settled only while the area's lock is held, so the lock orders every exchange of the
// process around it; the guard keeps the record whole for the readers outside it.
struct OwedReply {
  bool pending;
  int8_t slot;
  uint32_t generation;
  const DriverSession* waiter;
  // A reply the wait for which a stop cut short is due within its request's own
  // bound: until then nothing else may be written (the driver is busy with it). One
  // that did not come within its bound is waited for once more, by the next exchange,
  // and then given up.
  bool dueByDeadline;
  DWORD deadline;  // for one that did not come within its bound: when that was
  uint32_t serial;
};

std::mutex OwedGuard;
OwedReply Owed{};
uint32_t OwedSerial = 0;

OwedReply OwedNow() {
  std::lock_guard<std::mutex> hold(OwedGuard);
  return Owed;
}

void RecordOwed(const DriverSession* s, bool dueByDeadline, DWORD deadline) {
  std::lock_guard<std::mutex> hold(OwedGuard);
  Owed = OwedReply{true, s->slot, s->generationSeen, s, dueByDeadline, deadline, ++OwedSerial};
}

void ClearOwed(uint32_t serial) {
  std::lock_guard<std::mutex> hold(OwedGuard);
  if (Owed.serial == serial) Owed.pending = false;
}

int MsUntil(DWORD deadline) { return static_cast<int>(deadline - GetTickCount()); }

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

// Takes the request back unless the driver has answered it meanwhile: compared and
// exchanged in one step, so that an answer written just now is not wiped out (it
// would then be owed for ever). false when the answer stands in the area.
bool WithdrawRequest(DriverSession* s) {
  auto* word = reinterpret_cast<volatile LONG*>(s->view + driver::kRequestOffset);
  return InterlockedCompareExchange(word, 0, s->slot) == s->slot;
}

// The reply to a request sent only while *onlyWhile held is awaited only while it
// still holds: a stopped playback's halt must not keep the area from a newer one,
// whose requests get the lock only within their own lock attempts.
ReplyWait AwaitReply(DriverSession* s, const DriverRequest& request, int pauses) {
  if (!request.onlyWhile) return WaitReply(s, -s->slot, pauses);
  for (int waited = 0;; waited += kStopGracePauses) {
    int step = pauses - waited < kStopGracePauses ? pauses - waited : kStopGracePauses;
    ReplyWait wait = WaitReply(s, -s->slot, step);
    if (wait != ReplyWait::kOverdue || waited + step >= pauses) return wait;
    if (*request.onlyWhile != request.onlyWhileValue || StopPosted(s)) return ReplyWait::kStopped;
  }
}

enum class Settled { kClear, kStillOwed };

// Takes away what answers nobody before this client writes its request. A reply to
// the slot just claimed is one: the slot was free, so its last holder is gone (another
// process whose wait ran out). A reply this process is still owed is awaited first,
// at most pauses pauses, so that it cannot land on the request written next; while it
// is neither in nor given up, nothing may be written.
Settled SettleOwedReply(DriverSession* s, int pauses, int watchMs) {
  OwedReply owed = OwedNow();
  // A session watching for a reply owed to it keeps it due for watchMs more.
  const bool due = owed.dueByDeadline || watchMs > 0;
  owed.deadline += static_cast<DWORD>(watchMs);
  if (owed.pending && owed.generation != s->generationSeen) {
    ClearOwed(owed.serial);  // asked of an area that is gone
  } else if (owed.pending) {
    int wait = pauses < kReplyPauseLimit ? pauses : kReplyPauseLimit;
    if (due) {
      int left = MsUntil(owed.deadline);
      int toDeadline = left <= 0 ? 0 : (left + static_cast<int>(kPauseMs) - 1) / static_cast<int>(kPauseMs);
      wait = pauses < toDeadline ? pauses : toDeadline;
    }
    switch (WaitReply(s, -owed.slot, wait)) {
      case ReplyWait::kAnswered:
        WriteRequest(s, 0);
        ClearOwed(owed.serial);
        break;
      case ReplyWait::kGone:
        ClearOwed(owed.serial);
        break;
      case ReplyWait::kStopped:
        return Settled::kStillOwed;
      case ReplyWait::kOverdue:
        if (due && MsUntil(owed.deadline) > 0) return Settled::kStillOwed;
        ClearOwed(owed.serial);
        s->driverSilent = true;
        break;
    }
  }
  if (ReadRequest(s) == -s->slot) WriteRequest(s, 0);
  return Settled::kClear;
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
  s->lastExchange = DriverSession::Exchange::kNoArea;
  if (!OpenDriverSession(s, launch)) return false;
  if ((request.onlyIfOwedTo && !OwedReplyIsFor(request.onlyIfOwedTo)) ||
      (request.onlyWhile && *request.onlyWhile != request.onlyWhileValue)) {
    s->lastExchange = DriverSession::Exchange::kNotSent;
    CloseDriverSession(s);
    return false;
  }
  // A stopping playback caps every wait of its own.
  auto capped = [s](int p) {
    return s->replyPauseCap > 0 && p > s->replyPauseCap ? s->replyPauseCap : p;
  };
  const int pauses = capped(request.replyPauses);
  const int owedPauses = capped(request.owedPauses > 0 ? request.owedPauses : request.replyPauses);
  bool sent = false;
  s->lastExchange = DriverSession::Exchange::kNotSent;
  const int watchMs = request.onlyIfOwedTo ? request.owedWatchMs : 0;
  if (SettleOwedReply(s, owedPauses, watchMs) == Settled::kStillOwed) {
    s->lastExchange = DriverSession::Exchange::kBusy;
  } else if (WaitIdle(s, 0)) {
    WriteRequestMessage(s, request);
    // A request that did not fit the area is not handed over in part.
    if (!s->messageFull) {
      sent = true;
      s->lastExchange = DriverSession::Exchange::kSent;
      NoteDriverContacted();
      DWORD sentAt = GetTickCount();
      WriteRequest(s, s->slot);
      ReplyWait wait = AwaitReply(s, request, pauses);
      if ((wait == ReplyWait::kOverdue || wait == ReplyWait::kStopped) && !WithdrawRequest(s)) {
        wait = ReplyWait::kAnswered;  // the answer came as the wait ended
        s->cursor = 0;
      }
      switch (wait) {
        case ReplyWait::kAnswered:
          s->driverSilent = false;
          if (reply) {
            reply->came = true;
            if (request.replyValues > 0) ReadReply(s, request.replyValues, reply);
          }
          break;
        case ReplyWait::kOverdue:
          s->driverSilent = true;
          RecordOwed(s, false, GetTickCount());  // the moment it went overdue
          break;
        case ReplyWait::kStopped:
          // Still due within the request's own bound.
          RecordOwed(s, true, sentAt + static_cast<DWORD>(request.replyPauses) * kPauseMs);
          break;
        case ReplyWait::kGone:
          break;
      }
      WriteRequest(s, 0);
    }
  }
  CloseDriverSession(s);
  return sent;
}

bool DriverOwesReply() {
  OwedReply owed = OwedNow();
  return owed.pending && owed.dueByDeadline && MsUntil(owed.deadline) > 0;
}

bool AdoptOwedReply(const DriverSession* s) {
  std::lock_guard<std::mutex> hold(OwedGuard);
  if (!Owed.pending) return false;
  Owed.waiter = s;
  return true;
}

bool OwedReplyIsFor(const DriverSession* s) {
  OwedReply owed = OwedNow();
  return owed.pending && owed.waiter == s;
}

void ForgetOwedReply() {
  std::lock_guard<std::mutex> hold(OwedGuard);
  Owed = OwedReply{};
}

}  // namespace orvela
