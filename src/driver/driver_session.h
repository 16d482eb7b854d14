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
};

DriverSession* InitDriverSession(DriverSession* s);
int OpenDriverSession(DriverSession* s, int launch);
void CloseDriverSession(DriverSession* s);
int LaunchDriver(DriverSession* s);
int WaitIdle(DriverSession* s, int32_t value);
int WaitReply(DriverSession* s, int32_t value);
void PutValue(DriverSession* s, int32_t value);
void PutString(DriverSession* s, const char* text);
int GetValue(DriverSession* s, int32_t* out);

}  // namespace orvela
