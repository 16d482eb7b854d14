/*
 * Plays the client's side of the shared-area protocol by hand. StandinRequest packs the message
 * bytes, StandinAreaClient maps the area and works on its words, and ExchangeWithStandin runs both
 * in protocol order: lock, slot, message, request word, reply, release. The lock guards the slots
 * and the message, and the request word tells the driver that a message is complete. Accessors use
 * the mapped view directly, so Open must have succeeded first.
 */
#include <windows.h>

#include "support/win32/standin_area_client.h"

#include "support/win32/driver_facts.h"

namespace orvela::test {
namespace {

volatile LONG* Word(uint8_t* view, uint32_t offset) {
  return reinterpret_cast<volatile LONG*>(view + offset);
}

}  // namespace

// Shifting the unsigned form makes negative values well defined: -2 is stored as FE FF FF FF.
StandinRequest& StandinRequest::Value(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return *this;
}

// An empty text still adds its ending zero. No padding follows, so the next value may start at an
// odd offset.
StandinRequest& StandinRequest::Text(const std::string& text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back(0);
  return *this;
}

StandinAreaClient::~StandinAreaClient() { Close(); }

// The members are set only once both steps have worked, so IsOpen never reports a half-opened
// area.
bool StandinAreaClient::Open() {
  Close();
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, mdxdrv::kAreaName);
  if (mapping == nullptr) return false;
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (view == nullptr) {
    CloseHandle(mapping);
    return false;
  }
  mapping_ = mapping;
  view_ = static_cast<uint8_t*>(view);
  return true;
}

void StandinAreaClient::Close() {
  if (view_) UnmapViewOfFile(view_);
  if (mapping_) CloseHandle(mapping_);
  view_ = nullptr;
  mapping_ = nullptr;
}

int32_t StandinAreaClient::Lock() const { return *Word(view_, mdxdrv::kLockOffset); }
uint32_t StandinAreaClient::Generation() const {
  return static_cast<uint32_t>(*Word(view_, mdxdrv::kGenerationOffset));
}
uint8_t StandinAreaClient::Slot(int index) const {
  return reinterpret_cast<volatile uint8_t*>(view_)[mdxdrv::kSlotsOffset + index];
}
int32_t StandinAreaClient::Request() const { return *Word(view_, mdxdrv::kRequestOffset); }
void StandinAreaClient::SetRequest(int32_t value) {
  InterlockedExchange(Word(view_, mdxdrv::kRequestOffset), value);
}

// An idle lock is -1, so the first taker's increment gives 0. A second taker gets 1 and must
// decrement again, or the count would never return to -1.
bool StandinAreaClient::TakeLock() {
  if (InterlockedIncrement(Word(view_, mdxdrv::kLockOffset)) == 0) return true;
  InterlockedDecrement(Word(view_, mdxdrv::kLockOffset));
  return false;
}

void StandinAreaClient::ReleaseLock() { InterlockedDecrement(Word(view_, mdxdrv::kLockOffset)); }

// The test and the store are separate steps, so the caller must hold the lock, or two clients
// could claim the same slot.
int StandinAreaClient::ClaimSlot() {
  for (int i = mdxdrv::kFirstClientSlot; i <= mdxdrv::kLastClientSlot; ++i) {
    volatile uint8_t* slot = reinterpret_cast<volatile uint8_t*>(view_) + mdxdrv::kSlotsOffset + i;
    if (*slot == 0) {
      *slot = static_cast<uint8_t>(i);
      return i;
    }
  }
  return -1;
}

void StandinAreaClient::FreeSlot(int index) {
  reinterpret_cast<volatile uint8_t*>(view_)[mdxdrv::kSlotsOffset + index] = 0;
}

// The bytes must fit the area after the message offset. The barrier makes them visible before the
// request word that announces them.
void StandinAreaClient::WriteMessage(const std::vector<uint8_t>& bytes) {
  CopyMemory(view_ + mdxdrv::kMessageOffset, bytes.data(), bytes.size());
  MemoryBarrier();
}

// The index counts 32-bit values, so index 2 reads message bytes 8 to 11.
int32_t StandinAreaClient::MessageValue(int index) const {
  const uint8_t* p = view_ + mdxdrv::kMessageOffset + 4 * index;
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                              (uint32_t{p[3]} << 24));
}

StandinExchange ExchangeWithStandin(const StandinRequest& request, int replyValues,
                                    unsigned timeoutMs) {
  StandinExchange exchange;
  StandinAreaClient area;
  if (!area.Open()) return exchange;
  bool locked = false;
  // Up to 50 tries, 10 ms apart, wait about half a second for another client to finish.
  for (int attempt = 0; attempt < 50 && !locked; ++attempt) {
    locked = area.TakeLock();
    if (!locked) Sleep(10);
  }
  if (!locked) return exchange;
  exchange.slot = area.ClaimSlot();
  if (exchange.slot < 0) {
    area.ReleaseLock();
    return exchange;
  }
  exchange.opened = true;
  // Taken before the request is announced, so a driver reset during the wait shows as a changed
  // number.
  uint32_t generation = area.Generation();
  area.WriteMessage(request.Bytes());
  // This store hands the message over, so it comes after the write. For slot 8 the driver answers
  // with -8.
  area.SetRequest(exchange.slot);
  DWORD start = GetTickCount();
  // The unsigned tick difference stays right when GetTickCount wraps around.
  while (area.Request() != -exchange.slot && GetTickCount() - start < timeoutMs &&
         area.Generation() == generation) {
    Sleep(1);
  }
  // The word is read again because the loop may have ended on time or on a reset just as the
  // answer came.
  exchange.answered = area.Request() == -exchange.slot;
  if (exchange.answered) {
    for (int i = 0; i < replyValues; ++i) exchange.reply.push_back(area.MessageValue(i));
  }
  area.SetRequest(0);
  // After a reset the slot and lock are the driver's again, not ours to give back.
  if (area.Generation() == generation) {
    // The slot is cleared while the lock is still held, so the next holder finds it free. This
    // also happens after a timeout.
    area.FreeSlot(exchange.slot);
    area.ReleaseLock();
  }
  return exchange;
}

}  // namespace orvela::test
