// One client's short stay on the driver's shared area: open and map it (starting the
// driver when allowed and needed), take its lock, claim a slot, exchange one request
// and reply, give everything back.
#pragma once
#include <cstdint>

#include "platform/bounded.h"

namespace orvela {

// How the last open that was allowed to start the driver went.
enum class DriverLaunch {
  kNone,        // no start was needed or allowed
  kStartedHere, // this open started the driver with commandLine: it has the song
  kRefused,     // the system refused to start the program (launchError says why)
  kNoArea,      // the program started here (now or for an earlier song) never opened
                // its area within the bound
};

// The fields up to cursor are the session record as designed, its flags 32-bit words;
// what follows is the module's own bookkeeping.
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
  bool messageFull;                  // a put did not fit: the request is not submitted
  // The first programPart bytes of commandLine are the driver setting, the only part
  // that can name the program; written with the command line by whoever builds it.
  // 0 (or more than the line holds) takes the whole line.
  uint32_t programPart;
  // The last reply awaited on this session did not come within its bound although the
  // driver was there: until one comes again, the driver counts as not answering.
  bool driverSilent;
  // Every wait of this session ends early once this word is not 0 (a stop the host
  // posted): the host must not wait for a slow driver. Null (as InitDriverSession
  // leaves it): never. Set by the session's owner.
  const volatile long* stopWord;
  // When above 0, no reply is awaited longer than this many pauses (a playback that is
  // ending). InitDriverSession sets it to 0.
  int replyPauseCap;
  DriverLaunch launch;               // set by every open with launch
  uint32_t launchError;              // the system's error code when kRefused
  // How the last exchange on this session ended (see ExchangeRequest).
  enum class Exchange { kNoArea, kBusy, kNotSent, kSent } lastExchange;
};

// Pauses and budgets of the session, in milliseconds.
constexpr unsigned kPauseMs = 10;               // every wait polls in these steps
constexpr unsigned kAfterLaunchMs = 500;        // one sleep after starting the driver
constexpr int kAreaRetryBudgetMs = 500;         // further area attempts after a launch
// A driver started here may need a while to open its area (a slow disk, a busy
// machine): it is waited for this long while its process runs.
constexpr int kLaunchedAreaBoundMs = 10000;
// A driver asked to exit before a restart is waited for this long to let go of its
// mutex before the new one is started.
constexpr int kDriverExitBoundMs = 10000;
constexpr int kLockAttempts = 50;
constexpr int kIdleBudgetMs = 500;              // WaitIdle: 51 pauses at most
// A driver that runs on, keeps its generation and never answers must not hold the
// playback thread, Stop or Quit for ever: 500 pauses, five seconds at the least.
constexpr int kReplyPauseLimit = 500;
// Handing a song over is where a driver is slow: it loads the song and its PDX bank
// (a large one, perhaps from a slow disk) before it answers. Fifteen seconds at the
// least; a driver that goes away or resets its area still ends the wait at once.
constexpr int kHandOverPauseLimit = 1500;
// Once a driver has left a reply out, what is left to say to it (the halts of a
// player that is ending) waits only this long for each reply, so that Stop does not
// keep the host's window thread: two halts, each also waiting out the reply still
// owed, make 24 pauses, within 500 ms in all.
constexpr int kSilentDriverPauseLimit = 6;
// Pauses a reply is still waited for once a stop is posted: a driver that answers at
// once has answered by then.
constexpr int kStopGracePauses = 5;
// The exit request at unload: a driver that answers takes it at once.
constexpr int kShutdownPauseLimit = 50;
constexpr int kShutdownOwedPauseLimit = 150;

// Leaves commandLine, programPart and cursor alone.
DriverSession* InitDriverSession(DriverSession* s);
// true with the area mapped, its lock taken and a slot claimed. launch allows starting
// the driver with commandLine when its mutex is missing and no driver this process
// started still runs; then s->launch tells how that went.
bool OpenDriverSession(DriverSession* s, bool launch);
void CloseDriverSession(DriverSession* s);
// Starts the driver process with commandLine and keeps its process handle (see
// LaunchedDriverRunning); on failure launchError holds the system's reason.
bool LaunchDriver(DriverSession* s);
// Waits, bounded, until request equals value; then cursor is 0.
bool WaitIdle(DriverSession* s, int32_t value);

// Whether the session's owner has asked every wait to end.
bool StopPosted(const DriverSession* s);
// One pause of kPauseMs; false (at once, or after it) when a stop is posted.
bool PauseUnlessStopped(const DriverSession* s);
// Pauses of kPauseMs for at least ms in all; false as soon as a stop is posted.
bool PauseForUnlessStopped(const DriverSession* s, unsigned ms);

// Whether the driver's mutex exists: a driver runs (or is starting).
bool DriverRunning();

// How a wait for the driver's reply ended.
enum class ReplyWait {
  kAnswered,  // request holds the value waited for; cursor is 0
  kGone,      // the driver's mutex is gone or it reset its area; or the session is closed
  kOverdue,   // the bound passed with the driver still there: the reply may come later
  kStopped,   // a stop was posted first: the reply may come later
};
// Waits at most pauses pauses until request equals value.
ReplyWait WaitReply(DriverSession* s, int32_t value, int pauses);
// The message routines write and read at cursor, never past the mapped area; they do
// nothing on a session that is not open.
void PutValue(DriverSession* s, int32_t value);
void PutString(DriverSession* s, const char* text);
bool GetValue(DriverSession* s, int32_t* out);

}  // namespace orvela
