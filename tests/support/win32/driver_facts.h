// What the driver program MDXDRV offers its clients, written down for the tests from
// the driver's side: its named objects, the layout of its shared area and its command
// codes. The tests keep this copy apart from the module's own protocol header and from
// the stand-in driver's: a test that observed the driver through the module's names
// would agree with any mistake in them.
#pragma once
#include <cstdint>

namespace orvela::test::mdxdrv {

constexpr const char* kMutexName = "MDXDRV WIN32";
constexpr const char* kAreaName = "MDXDRV work";
constexpr const char* kWindowClass = "MDX DRIVE OrvelaNemi";

// The shared area; 32-bit fields little-endian.
constexpr uint32_t kLockOffset = 0;        // -1 free
constexpr uint32_t kGenerationOffset = 8;  // changes whenever the driver resets the area
constexpr uint32_t kSlotsOffset = 32;      // 32 slot bytes, 0 free
constexpr int kSlotCount = 32;
constexpr int kFirstClientSlot = 8;        // clients use slots 8 to 31
constexpr int kLastClientSlot = 31;
constexpr uint32_t kRequestOffset = 64;    // 0 idle, +slot asked, -slot answered
constexpr uint32_t kMessageOffset = 68;    // the request, then the reply in its place
// The area reaches at least this far: the longest request (a command line of 807
// characters: 820 bytes) behind the message's offset.
constexpr uint32_t kMinAreaSize = 888;

// Command codes, each followed by its arguments and a closing 0.
constexpr int32_t kStateCommand = 1;
constexpr int32_t kCommandLineCommand = 3;
constexpr int32_t kPositionCommand = 4;
constexpr int32_t kExitCommand = 5;
constexpr int32_t kLevelCommand = 11;

constexpr int32_t kStatePause = 0;
constexpr int32_t kStatePlay = 1;
constexpr int32_t kStateStop = 2;

// The text of the exit request a module sends when the host unloads it.
constexpr const char* kShutdownText = "MDXDRV WIN32";

}  // namespace orvela::test::mdxdrv
