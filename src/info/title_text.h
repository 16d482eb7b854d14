// A title under construction in a buffer of fixed capacity. Every append is cut to
// what fits, and a piece cut that way never ends in the first half of a double-byte
// character. The file's own text is copied byte for byte, its last byte whatever it is.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bounded.h"

namespace orvela {

// A title is either bytes (text) or, for the host's Unicode record, UTF-16 (wide):
// then the file's own text is decoded from codePage, piece by piece, and the module's
// own text (blanks, brackets, numbers) is ASCII.
struct TitleText {
  char* text = nullptr;
  char16_t* wide = nullptr;
  unsigned codePage = 0;  // of the file's text, for a wide title
  size_t capacity = 0;    // characters (bytes or UTF-16 units), NUL included
  size_t length = 0;      // always NUL-terminated at length
};

// An empty title over buffer (capacity at least 1).
TitleText StartTitle(char* buffer, size_t capacity);
TitleText StartWideTitle(char16_t* buffer, size_t capacity);

// The module's own text; in a wide title each byte is taken as ASCII.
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
// The same for a wide title and the host's UTF-16 path; a surrogate pair is never cut.
void SetWidePathTitle(TitleText& title, const char16_t* path);

}  // namespace orvela
