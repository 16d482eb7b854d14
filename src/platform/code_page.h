// Text of a code page turned into UTF-16, for the host's Unicode record. The module's
// own text stays bytes of the system's code page; only what the host is handed in
// UTF-16 passes through here.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvela {

// The system's ANSI code page, wherever a code page is asked for.
constexpr unsigned kSystemCodePage = 0;
// Shift-JIS, the text of the X68000 formats whatever the system's code page.
constexpr unsigned kShiftJisCodePage = 932;

// Whether the system can decode this code page (0, the system's own, always).
bool IsKnownCodePage(unsigned codePage);

// Decodes count bytes of codePage into out (capacity UTF-16 units, no NUL written) and
// answers the units written. What does not fit is left out whole: a surrogate pair is
// never split. Bytes that do not decode become the system's stand-in character.
size_t DecodeText(unsigned codePage, const uint8_t* bytes, size_t count, char16_t* out,
                  size_t capacity);

}  // namespace orvela
