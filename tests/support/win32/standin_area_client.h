// A hand-written client of the driver's shared area, independent of the module's
// session code: tests use it to talk to the stand-in driver step by step and to look
// at the area's words.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvela::test {

// Request bytes: 32-bit little-endian values and NUL-terminated strings, unaligned.
class StandinRequest {
 public:
  StandinRequest& Value(int32_t value);
  StandinRequest& Text(const std::string& text);
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

class StandinAreaClient {
 public:
  StandinAreaClient() = default;
  ~StandinAreaClient();
  StandinAreaClient(const StandinAreaClient&) = delete;
  StandinAreaClient& operator=(const StandinAreaClient&) = delete;

  // Opens and maps "MDXDRV work" whole.
  bool Open();
  void Close();
  bool IsOpen() const { return view_ != nullptr; }

  int32_t Lock() const;
  uint32_t Generation() const;
  uint8_t Slot(int index) const;
  int32_t Request() const;
  void SetRequest(int32_t value);
  // The lock as a client takes it: an increment that must give 0, undone otherwise.
  bool TakeLock();
  void ReleaseLock();
  // The first free slot of 8 to 31, claimed; -1 when all are taken.
  int ClaimSlot();
  void FreeSlot(int index);
  void WriteMessage(const std::vector<uint8_t>& bytes);
  int32_t MessageValue(int index) const;

 private:
  void* mapping_ = nullptr;
  uint8_t* view_ = nullptr;
};

struct StandinExchange {
  bool opened = false;    // area mapped, lock and slot taken
  bool answered = false;  // the driver stored the negated slot within the bound
  int slot = -1;
  std::vector<int32_t> reply;  // replyValues values from the start of the message
};

// One whole exchange as a client makes it: map, lock, slot, request, wait for the reply
// (polling every millisecond, at most timeoutMs), read, request 0, give all back.
StandinExchange ExchangeWithStandin(const StandinRequest& request, int replyValues,
                                    unsigned timeoutMs = 5000);

}  // namespace orvela::test
