/*
 * Decodes the request a client left in the message buffer and encodes the answer that replaces it.
 * ReadRequest takes the command code first, since the code decides whether a string follows and
 * how many values come after it, and walks the rest with a Reader that stops at the first item
 * outside the view. MakeReply builds the answer as plain integers, with any chosen faults worked
 * in, and WriteReply turns these into bytes.
 */
#include "request_codec.h"

#include <cstring>

#include "mdxdrv.h"

namespace orvela::standin {
namespace {

// Once ok is false it stays false and both methods do nothing more, so callers can read a whole
// layout and check once at the end.
struct Reader {
  ByteView view;
  size_t cursor = 0;
  bool ok = true;

  void Value(std::vector<int32_t>* out) {
    uint32_t value = 0;
    if (!ok || !view.LE32(cursor, &value)) {
      ok = false;
      return;
    }
    out->push_back(static_cast<int32_t>(value));
    cursor += 4;
  }
  void String(std::string* out) {
    if (!ok) return;
    const uint8_t* rest = view.At(cursor, 0);
    size_t room = view.size - cursor;
    const void* nul = rest ? std::memchr(rest, 0, room) : nullptr;
    if (nul == nullptr) {
      // No terminator before the area ends: keep what is there, the rest is unreadable.
      if (rest) out->assign(reinterpret_cast<const char*>(rest), room);
      ok = false;
      return;
    }
    size_t length = static_cast<const uint8_t*>(nul) - rest;
    out->assign(reinterpret_cast<const char*>(rest), length);
    // Steps over the NUL with no padding: a text of 5 characters at offset 4 puts the next value
    // at offset 10.
    cursor += length + 1;
  }
};

}  // namespace

DriverRequest ReadRequest(ByteView message) {
  DriverRequest request;
  uint32_t code = 0;
  if (!message.LE32(0, &code)) return request;
  request.command = static_cast<int32_t>(code);
  Reader reader{message, 4};
  int values = 3;
  bool text = false;
  switch (request.command) {
    case mdxdrv::kStateCommand:
    case mdxdrv::kPositionCommand:
      values = 2;
      break;
    case mdxdrv::kCommandLineCommand:
      text = true;
      values = 2;
      break;
    case mdxdrv::kExitCommand:
      text = true;
      values = 1;
      break;
    case mdxdrv::kLevelCommand:
    default:
      values = 3;
      break;
  }
  if (text) reader.String(&request.text);
  for (int i = 0; i < values; ++i) reader.Value(&request.values);
  // An incomplete request still carries its command and whatever was read before the data ran out,
  // so check this before indexing values.
  request.complete = reader.ok;
  return request;
}

std::vector<int32_t> MakeReply(int32_t command, const std::vector<int32_t>& payload,
                               bool payloadStartsWithStatus, const DriverFaults& faults) {
  std::vector<int32_t> reply;
  reply.push_back(faults.badEcho ? command + kWrongEchoOffset : command);
  reply.push_back(faults.shortCount ? 7 : static_cast<int32_t>(payload.size() * 4));
  reply.insert(reply.end(), payload.begin(), payload.end());
  // The status is the first payload value, at index 2 behind the echo and the byte count; the size
  // check covers an empty payload.
  if (payloadStartsWithStatus && faults.badStatus && reply.size() > 2) reply[2] = 1;
  return reply;
}

bool WriteReply(uint8_t* message, size_t room, const std::vector<int32_t>& reply) {
  // The room is checked before the first byte is written, so a refused reply leaves the request in
  // the buffer intact.
  if (reply.size() * 4 > room) return false;
  for (size_t i = 0; i < reply.size(); ++i) {
    uint32_t v = static_cast<uint32_t>(reply[i]);
    message[4 * i] = static_cast<uint8_t>(v);
    message[4 * i + 1] = static_cast<uint8_t>(v >> 8);
    message[4 * i + 2] = static_cast<uint8_t>(v >> 16);
    message[4 * i + 3] = static_cast<uint8_t>(v >> 24);
  }
  return true;
}

}  // namespace orvela::standin
