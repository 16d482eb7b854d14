// Writing a request into the area's message buffer and reading the reply back. Items
// follow each other with no alignment, values little-endian, as the driver reads them.
#include <cstring>

#include "driver/driver_session.h"
#include "driver/shared_area.h"

namespace orvela {

namespace {

volatile uint8_t* MessageAt(DriverSession* s) { return AreaOf(s)->message + s->cursor; }

bool Fits(const DriverSession* s, uint32_t count) {
  uint32_t capacity = MessageCapacity(s);
  return s->cursor <= capacity && count <= capacity - s->cursor;
}

}  // namespace

void PutValue(DriverSession* s, int32_t value) {
  if (s->closed) return;
  if (!Fits(s, 4)) {
    s->messageFull = true;
    return;
  }
  uint32_t bits = static_cast<uint32_t>(value);
  volatile uint8_t* at = MessageAt(s);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
  s->cursor += 4;
}

void PutString(DriverSession* s, const char* text) {
  if (s->closed) return;
  uint32_t capacity = MessageCapacity(s);
  uint32_t room = s->cursor <= capacity ? capacity - s->cursor : 0;
  // Measured only as far as the room goes: a text without its 0 byte in reach cannot
  // be sent whole, and a cut one would name another file.
  size_t length = strnlen(text, room);
  if (length >= room) {
    s->messageFull = true;
    return;
  }
  volatile uint8_t* at = MessageAt(s);
  for (size_t i = 0; i < length; ++i) at[i] = static_cast<uint8_t>(text[i]);
  at[length] = 0;
  s->cursor += static_cast<uint32_t>(length) + 1;
}

bool GetValue(DriverSession* s, int32_t* out) {
  if (s->closed || !Fits(s, 4)) return false;
  volatile const uint8_t* at = MessageAt(s);
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= uint32_t{at[i]} << (8 * i);
  *out = static_cast<int32_t>(bits);
  s->cursor += 4;
  return true;
}

}  // namespace orvela
