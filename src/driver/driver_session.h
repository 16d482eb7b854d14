// One client's short stay on the driver's shared area: open and map it (starting the
// driver when allowed and needed), take its lock, claim a slot, exchange one request
// and reply, give everything back.
#pragma once
#include <cstdint>

#include "platform/bounded.h"

namespace orvela {

struct DriverSession {
  void* mapping;                     // file mapping handle; null when none
  uint8_t* view;                     // the mapped SharedArea; null when none
  char commandLine[kCommandLineSize];
  volatile long available;           // 1 neither open nor opening; interlocked only
  uint32_t generationSeen;
  int32_t closed;                    // 1 not open: message routines do nothing
  int8_t slot;                       // 8 to 31 while open
  uint32_t cursor;                   // next byte of message to write or read
  uint32_t viewSize;                 // bytes mapped, for the bound checks
  int32_t messageFull;               // a put did not fit: the request is not submitted
};

// Pauses and budgets of the session, in milliseconds.
constexpr unsigned kPauseMs = 10;               // every wait polls in these steps
constexpr unsigned kAfterLaunchMs = 500;        // one sleep after starting the driver
constexpr int kAreaRetryBudgetMs = 500;         // further area attempts after a launch
constexpr int kLockAttempts = 50;
constexpr int kIdleBudgetMs = 500;              // WaitIdle: 51 pauses at most
// A driver that runs on, keeps its generation and never answers must not hold the
// playback thread, Stop or Quit for ever. A driver taking a new song loads the song
// and its PDX bank before it answers, which can take a few seconds from a slow disk;
// 500 pauses (five seconds at the least) leave room for that and still end.
constexpr int kReplyPauseLimit = 500;

DriverSession* InitDriverSession(DriverSession* s);
// 1 with the area mapped, its lock taken and a slot claimed. launch allows starting
// the driver with commandLine when its mutex or its area is missing.
int OpenDriverSession(DriverSession* s, int launch);
void CloseDriverSession(DriverSession* s);
// Starts the driver process with commandLine; keeps no handle to it.
int LaunchDriver(DriverSession* s);
// Waits, bounded, until request equals value; then cursor is 0.
int WaitIdle(DriverSession* s, int32_t value);
// Waits until request equals value, the driver is gone, the area was reset or the
// reply bound has passed; then cursor is 0.
int WaitReply(DriverSession* s, int32_t value);
// The message routines write and read at cursor, never past the mapped area; they do
// nothing on a session that is not open.
void PutValue(DriverSession* s, int32_t value);
void PutString(DriverSession* s, const char* text);
int GetValue(DriverSession* s, int32_t* out);

}  // namespace orvela
