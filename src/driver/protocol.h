// What the module and the driver program agree on: the driver's named objects, the
// shared area's layout and the commands with their reply layouts.
#pragma once
#include <cstdint>

namespace orvela::driver {

constexpr const char* kMutexName = "MDXDRV WIN32";
constexpr const char* kAreaName = "MDXDRV work";
constexpr const char* kWindowClass = "MDX DRIVE OrvelaNemi";

// SharedArea offsets; 32-bit fields are little-endian.
constexpr uint32_t kLockOffset = 0;         // -1 free; interlocked increment/decrement only
constexpr uint32_t kGenerationOffset = 8;   // read only; changes when the driver resets
constexpr uint32_t kSlotsOffset = 32;       // 32 slot bytes, 0 free
constexpr uint32_t kRequestOffset = 64;     // 0 idle, slot submitted, -slot answered
constexpr uint32_t kMessageOffset = 68;     // request, then reply
constexpr int kFirstClientSlot = 8;         // the module uses slots 8 to 31 only
constexpr int kLastClientSlot = 31;
constexpr int kSlotCount = 32;
constexpr uint32_t kMaxRequestBytes = 820;  // CommandLineCommand with 807 characters
constexpr uint32_t kMaxReplyBytes = 16;
constexpr uint32_t kMinAreaSize = kMessageOffset + kMaxRequestBytes;  // 888

// Commands: code, arguments, then a closing 0.
constexpr int32_t kStateCommand = 1;        // state; 0
constexpr int32_t kCommandLineCommand = 3;  // string; 0; 0
constexpr int32_t kPositionCommand = 4;     // 0 or ms + 1; 0
constexpr int32_t kExitCommand = 5;         // string; 0
constexpr int32_t kLevelCommand = 11;       // left, right; 0

constexpr int32_t kStatePause = 0;
constexpr int32_t kStatePlay = 1;
constexpr int32_t kStateStop = 2;
constexpr int32_t kStateQuery = -1;

// CommandLineCommand answers: taken, no restart, anything else restarts the driver.
constexpr int32_t kSongTaken = -1;
constexpr int32_t kNoRestart = 0;

// Replies: echo, byte count, payload. Accepted layouts:
//   CommandLineCommand: echo 3, count >= 4, start result
//   PositionCommand 0:  echo 4, count >= 8, status 0, position ms
//   StateCommand -1:    echo 1, count >= 8, status 0, state (0 paused, 1 playing)
constexpr int32_t kCommandLineReplyMinBytes = 4;
constexpr int32_t kStatusReplyMinBytes = 8;

// Exit requests: "" before a restart, this text when the host unloads the module.
constexpr const char* kShutdownText = "MDXDRV WIN32";

}  // namespace orvela::driver
