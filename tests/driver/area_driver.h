// Plays the driver's part in this process: owns the mutex "MDXDRV WIN32" and the area
// "MDXDRV work", and answers requests on a thread of its own as the test scripts it.
// Gives exact, repeatable byte layouts and faults without a second process.
#pragma once
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvela::test {

struct SeenRequest {
  int32_t slot = 0;               // the request word as submitted
  std::vector<uint8_t> message;   // the message bytes while the request was pending
  int32_t lock = 0;               // the lock word meanwhile
  std::array<uint8_t, 32> slots{};
};

enum class Act {
  Answer,  // write the reply values, then the negated slot
  Ignore,  // never answer, keep running
  Reset,   // new generation; lock, slots and request set back
  Vanish,  // the mutex goes away, the request stays unanswered
  Exit,    // answer, then the mutex and the area go away
};

struct Response {
  Act act = Act::Answer;
  std::vector<int32_t> reply;
};

using Responder = std::function<Response(const SeenRequest&)>;

struct AreaOptions {
  uint32_t size = 1024;
  bool fileBacked = false;  // the exact size: a paging-file area is rounded up to a page
  bool mutex = true;
  bool area = true;
};

class AreaDriver {
 public:
  explicit AreaDriver(const AreaOptions& options = {});
  ~AreaDriver();
  AreaDriver(const AreaDriver&) = delete;
  AreaDriver& operator=(const AreaDriver&) = delete;

  bool Ready() const;
  uint8_t* Bytes() { return view_; }
  uint32_t Size() const { return size_; }

  int32_t Lock() const;
  void SetLock(int32_t value);
  uint32_t Generation() const;
  uint8_t Slot(int index) const;
  void SetSlot(int index, uint8_t value);
  int32_t Request() const;
  void SetRequest(int32_t value);

  // Answers every request through responder until the driver is destroyed.
  void Serve(Responder responder);
  std::vector<SeenRequest> Seen();
  // Bounded: false when fewer than count requests came within timeoutMs.
  bool WaitForRequests(size_t count, unsigned timeoutMs);

  void CloseMutex();
  void CloseArea();

 private:
  void Loop();
  void Reset();

  uint32_t size_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  HANDLE mutex_ = nullptr;
  HANDLE mapping_ = nullptr;
  uint8_t* view_ = nullptr;
  Responder responder_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex seenLock_;
  std::vector<SeenRequest> seen_;
};

// Answers with exactly these 32-bit values from the start of message.
Response Reply(std::vector<int32_t> values);

// The command code at the start of a request.
int32_t CodeOf(const SeenRequest& seen);

}  // namespace orvela::test
