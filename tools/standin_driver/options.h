// The stand-in driver's own options: from STANDIN_DRIVER_OPTIONS, then from the
// --name=value tokens of its command line, which win.
#pragma once
#include <cstdint>
#include <string>

namespace orvela::standin {

// Misbehaviour chosen on purpose, so tests can see how a client copes with it.
struct DriverFaults {
  bool noReply = false;      // read requests, never answer them
  int32_t delayMs = 0;       // answer each request this long after it came
  bool reset = false;        // at the next request: new generation, lock, slots and request reset
  bool holdLock = false;     // the lock stays taken ...
  int32_t holdLockMs = -1;   // ... for this long after the area appears; -1 for ever
  bool slotsFull = false;    // slots 8 to 31 all taken
  bool badEcho = false;      // replies echo the wrong command code
  bool shortCount = false;   // replies claim 7 bytes of payload
  bool badStatus = false;    // replies with a status carry 1 instead of 0
  bool exitPending = false;  // at the next request: exit without an answer
  int32_t noAreaMs = 0;      // the mutex at once, the area only after this long
  // The first request of this command code is answered lateMs after it came, whatever
  // the request word holds by then, and no other request is read meanwhile: a driver
  // that is busy with one command and cannot withdraw its answer. 0: none.
  int32_t lateCode = 0;
  int32_t lateMs = 0;
  // After answering an exit request it stays this long more, mutex and all, before it
  // ends: a driver slow to shut down.
  int32_t slowExitMs = 0;
  // At an end asked for by an exit request, once its mutex and area are given up, the
  // process stays this long more: a driver still cleaning up (closing its sound device).
  int32_t lingerExitMs = 0;
};

struct DriverOptions {
  std::string logPath;
  int32_t durationMs = 3000;
  int32_t answer = -1;         // answer to CommandLineCommand; -1 takes the song
  uint32_t areaSize = 1024;
  // After each reply has been taken, the message is marked unwritten (see
  // MarkMessageUnwritten), so that a value a request leaves out shows in the log
  // instead of the 0 the reply's status left there. Off by default: it holds the lock
  // from the reply until the client has let go of it.
  bool markUnwritten = false;
  int32_t lifetimeMs = 120000;
  DriverFaults faults;
};

// The smallest area the stand-in itself can work in: the header, a command code and a
// reply of four values. A smaller --area-size is raised to this.
constexpr uint32_t kSmallestArea = 68 + 16;

// Applies one --name=value token. false when the token is not a known option (the
// caller drops it all the same: every "--" token belongs to the stand-in).
bool ApplyDriverOption(DriverOptions* options, const std::string& token);

// Applies every blank-separated token of text.
void ApplyDriverOptionList(DriverOptions* options, const std::string& text);

// Strips one pair of double quotes around a value (--log="C:\a b\log.txt").
std::string Unquote(const std::string& value);

}  // namespace orvela::standin
