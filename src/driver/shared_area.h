// The part of the driver's shared area that the module touches, and the plain
// volatile accesses to it. The area is written by another process at any moment, so
// every read of generation and request goes to memory; lock is changed only through
// the interlocked routines of the session.
#pragma once
#include <cstddef>
#include <cstdint>

#include "driver/driver_session.h"
#include "driver/protocol.h"

namespace orvela {

struct SharedArea {
  int32_t lock;
  uint8_t unused4[4];
  uint32_t generation;
  uint8_t unused12[20];
  uint8_t slots[driver::kSlotCount];
  int32_t request;
  uint8_t message[driver::kMaxRequestBytes];
};

static_assert(offsetof(SharedArea, lock) == driver::kLockOffset, "lock offset");
static_assert(offsetof(SharedArea, generation) == driver::kGenerationOffset, "generation offset");
static_assert(offsetof(SharedArea, slots) == driver::kSlotsOffset, "slots offset");
static_assert(offsetof(SharedArea, request) == driver::kRequestOffset, "request offset");
static_assert(offsetof(SharedArea, message) == driver::kMessageOffset, "message offset");
static_assert(sizeof(SharedArea) == driver::kMinAreaSize, "the area the module maps");

inline volatile SharedArea* AreaOf(const DriverSession* s) {
  return reinterpret_cast<volatile SharedArea*>(s->view);
}

inline uint32_t ReadGeneration(const DriverSession* s) { return AreaOf(s)->generation; }
inline int32_t ReadRequest(const DriverSession* s) { return AreaOf(s)->request; }
inline void WriteRequest(DriverSession* s, int32_t value) { AreaOf(s)->request = value; }
inline bool GenerationUnchanged(const DriverSession* s) {
  return ReadGeneration(s) == s->generationSeen;
}

// Bytes of message that lie inside the mapped view.
inline uint32_t MessageCapacity(const DriverSession* s) {
  return s->viewSize > driver::kMessageOffset ? s->viewSize - driver::kMessageOffset : 0;
}

}  // namespace orvela
