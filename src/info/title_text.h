// A title under construction in a buffer of fixed capacity. Every append is cut to
// what fits, and a piece cut that way never ends in the first half of a double-byte
// character. The file's own text is copied byte for byte, its last byte whatever it is.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bounded.h"

namespace orvela {

struct TitleText {
  char* text = nullptr;
  size_t capacity = 0;  // bytes of text, NUL included
  size_t length = 0;    // always NUL-terminated at text[length]
};

// An empty title over buffer (capacity at least 1).
TitleText StartTitle(char* buffer, size_t capacity);

void AppendString(TitleText& title, const char* text);

// Line text (MDX, MDC): stops at the first 0x1A or NUL, drops CR and LF, passes every
// other byte through.
void AppendLineText(TitleText& title, ByteView bytes);

// Field text (NSF, SPC, GYM): the field's bytes up to its first NUL; nothing when the
// field is empty or starts with a NUL.
void AppendFieldText(TitleText& title, ByteView field);

// The second field of SPC and GYMX titles: when the field holds text, a blank if the
// title has any, then "[ ", the field text and " ]".
void AppendBracketedField(TitleText& title, ByteView field);

// "(" path ")": the default title. A path too long for the buffer is cut at a
// character boundary and still closed.
void SetPathTitle(TitleText& title, const char* path);

}  // namespace orvela
