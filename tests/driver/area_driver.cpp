#include "driver/area_driver.h"

#include <cstring>

#include "support/win32/driver_facts.h"

namespace orvela::test {

namespace {

volatile int32_t* Word(uint8_t* view, uint32_t offset) {
  return reinterpret_cast<volatile int32_t*>(view + offset);
}

}  // namespace

AreaDriver::AreaDriver(const AreaOptions& options) : size_(options.size) {
  if (options.mutex) mutex_ = CreateMutexA(nullptr, FALSE, mdxdrv::kMutexName);
  if (!options.area) return;
  HANDLE backing = INVALID_HANDLE_VALUE;
  if (options.fileBacked) {
    char directory[MAX_PATH];
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    GetTempFileNameA(directory, "ara", 0, path);
    file_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    backing = file_;
  }
  mapping_ = CreateFileMappingA(backing, nullptr, PAGE_READWRITE, 0, size_, mdxdrv::kAreaName);
  if (!mapping_) return;
  view_ = static_cast<uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!view_) return;
  std::memset(view_, 0, size_);
  *Word(view_, mdxdrv::kGenerationOffset) = 0x1001;
  *Word(view_, mdxdrv::kLockOffset) = -1;
}

AreaDriver::~AreaDriver() {
  stop_ = true;
  // Loop works directly on view_, so its thread must have ended before the area is unmapped.
  if (thread_.joinable()) thread_.join();
  CloseArea();
  CloseMutex();
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool AreaDriver::Ready() const { return view_ != nullptr; }

int32_t AreaDriver::Lock() const { return *Word(view_, mdxdrv::kLockOffset); }
void AreaDriver::SetLock(int32_t value) { *Word(view_, mdxdrv::kLockOffset) = value; }
uint32_t AreaDriver::Generation() const {
  return static_cast<uint32_t>(*Word(view_, mdxdrv::kGenerationOffset));
}
uint8_t AreaDriver::Slot(int index) const {
  return static_cast<volatile uint8_t*>(view_)[mdxdrv::kSlotsOffset + index];
}
void AreaDriver::SetSlot(int index, uint8_t value) {
  static_cast<volatile uint8_t*>(view_)[mdxdrv::kSlotsOffset + index] = value;
}
int32_t AreaDriver::Request() const { return *Word(view_, mdxdrv::kRequestOffset); }
void AreaDriver::SetRequest(int32_t value) { *Word(view_, mdxdrv::kRequestOffset) = value; }

void AreaDriver::Serve(Responder responder) {
  responder_ = std::move(responder);
  thread_ = std::thread([this] { Loop(); });
}

std::vector<SeenRequest> AreaDriver::Seen() {
  std::lock_guard<std::mutex> guard(seenLock_);
  return seen_;
}

bool AreaDriver::WaitForRequests(size_t count, unsigned timeoutMs) {
  // Time is counted in sleeps of 5 ms, not measured: a timeout of 12 checks at 0, 5, 10 and 15,
  // then gives up. A timeout of 0 still checks once.
  for (unsigned waited = 0;; waited += 5) {
    {
      std::lock_guard<std::mutex> guard(seenLock_);
      if (seen_.size() >= count) return true;
    }
    if (waited >= timeoutMs) return false;
    Sleep(5);
  }
}

void AreaDriver::CloseMutex() {
  if (mutex_) CloseHandle(mutex_);
  mutex_ = nullptr;
}

void AreaDriver::CloseArea() {
  if (view_) UnmapViewOfFile(view_);
  if (mapping_) CloseHandle(mapping_);
  view_ = nullptr;
  mapping_ = nullptr;
}

void AreaDriver::Reset() {
  *Word(view_, mdxdrv::kGenerationOffset) = static_cast<int32_t>(Generation() + 1);
  for (int i = 0; i < mdxdrv::kSlotCount; ++i) SetSlot(i, 0);
  SetLock(-1);
  SetRequest(0);
}

void AreaDriver::Loop() {
  int32_t handled = 0;  // a request left unanswered is not taken twice
  while (!stop_) {
    if (!view_) return;
    int32_t request = Request();
    if (request <= 0 || request == handled) {
      if (request <= 0) handled = 0;
      Sleep(1);
      continue;
    }
    SeenRequest seen;
    seen.slot = request;
    seen.message.assign(view_ + mdxdrv::kMessageOffset, view_ + size_);
    seen.lock = Lock();
    for (int i = 0; i < mdxdrv::kSlotCount; ++i) seen.slots[i] = Slot(i);
    {
      std::lock_guard<std::mutex> guard(seenLock_);
      seen_.push_back(seen);
    }
    Response response = responder_(seen);
    handled = request;
    switch (response.act) {
      case Act::Answer:
      case Act::Exit:
        for (size_t i = 0; i < response.reply.size(); ++i) {
          uint32_t bits = static_cast<uint32_t>(response.reply[i]);
          for (int b = 0; b < 4; ++b) {
            view_[mdxdrv::kMessageOffset + 4 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
          }
        }
        SetRequest(-request);
        if (response.act == Act::Exit) {
          CloseMutex();
          CloseArea();
          return;
        }
        break;
      case Act::Ignore:
        break;
      case Act::Reset:
        Reset();
        break;
      case Act::Vanish:
        CloseMutex();
        break;
    }
  }
}

Response Reply(std::vector<int32_t> values) { return Response{Act::Answer, std::move(values)}; }

int32_t CodeOf(const SeenRequest& seen) {
  if (seen.message.size() < 4) return 0;
  uint32_t bits = 0;
  for (int b = 0; b < 4; ++b) bits |= uint32_t{seen.message[b]} << (8 * b);
  return static_cast<int32_t>(bits);
}

}  // namespace orvela::test
