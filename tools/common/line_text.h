// One line whatever a text holds: what the tools print about a file stays on one line.
#pragma once
#include <string>

namespace orvela::tools {

// Every byte below 0x20 and 0x7F as \xHH (two capital hex digits), so that whatever a
// title or name holds, one file stays one line. No byte of a double-byte character is
// such a byte (trail bytes start at 0x40 and skip 0x7F), so characters stay whole, a
// trail byte 0x5C included; a backslash itself stands as it is, so Windows paths read
// as paths.
std::string EscapeControlBytes(const std::string& text);

}  // namespace orvela::tools
