// The two ways orvela-info prints a FileReport: a tab-separated line for people and
// one JSON object per line for scripts.
#pragma once
#include <string>

#include "orvela_info.h"

namespace orvela::tools {

// "m:ss": whole minutes (any number of them) and seconds, the milliseconds cut off.
std::string MinutesAndSeconds(int lengthMs);

// The title as UTF-8. The module's default title is the path in parentheses, and a
// path is in the system's own encoding, not in code page 932 like the formats' texts.
std::string TitleAsUtf8(const FileReport& report);

// length m:ss, length in ms, title, path; tab-separated, ended by "\n". With utf8 the
// title and path are converted for a UTF-8 terminal, else printed as they are.
std::string TabLine(const FileReport& report, bool utf8);

// {"path":…,"title":…,"title_hex":…,"length_ms":…} and "\n"; text fields in UTF-8,
// title_hex the title's bytes as the module gave them.
std::string JsonLine(const FileReport& report);

}  // namespace orvela::tools
