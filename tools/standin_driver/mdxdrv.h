// What the driver itself offers its clients, written down from the driver's side: its
// named objects, the layout of its shared area and its command codes. The stand-in
// keeps its own copy rather than the module's, so that a wrong offset or code in the
// module shows up as a failing test instead of being shared by both sides.
#pragma once
#include <cstdint>

namespace orvela::standin::mdxdrv {

constexpr const char* kMutexName = "MDXDRV WIN32";
constexpr const char* kAreaName = "MDXDRV work";
constexpr const char* kWindowClass = "MDX DRIVE OrvelaNemi";

// The shared area: 32-bit fields little-endian.
constexpr uint32_t kLockOffset = 0;        // -1 free; clients take it by interlocked increment
constexpr uint32_t kGenerationOffset = 8;  // changes whenever the driver sets the area up anew
constexpr uint32_t kSlotsOffset = 32;      // 32 slot bytes; a client writes its index into one
constexpr int kSlotCount = 32;
constexpr int kFirstClientSlot = 8;        // slots 0 to 7 are not handed to clients
constexpr int kLastClientSlot = 31;
constexpr uint32_t kRequestOffset = 64;    // 0 idle, +slot asked, -slot answered
constexpr uint32_t kMessageOffset = 68;    // the request, then the reply in its place
// Requests reach at most this far: a command line of 807 characters is 820 bytes.
constexpr uint32_t kClientPartEnd = 888;

// Command codes, each followed by its arguments and a closing 0.
constexpr int32_t kStateCommand = 1;        // state (0 pause, 1 play, 2 stop, -1 ask); 0
constexpr int32_t kCommandLineCommand = 3;  // command line; 0; 0
constexpr int32_t kPositionCommand = 4;     // 0 ask, or ms + 1 to seek; 0
constexpr int32_t kExitCommand = 5;         // text; 0
constexpr int32_t kLevelCommand = 11;       // left; right; 0

constexpr int32_t kStatePause = 0;
constexpr int32_t kStatePlay = 1;
constexpr int32_t kStateStop = 2;

// The answer to a command line that means the driver took the song.
constexpr int32_t kSongTaken = -1;

}  // namespace orvela::standin::mdxdrv
