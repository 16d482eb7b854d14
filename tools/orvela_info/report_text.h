// The two ways orvela-info prints a FileReport: a tab-separated line for people and
// one JSON object per line for scripts.
#pragma once
#include <string>

#include "line_text.h"
#include "orvela_info.h"

namespace orvela::tools {

// "m:ss": whole minutes (any number of them) and seconds, the milliseconds cut off.
std::string MinutesAndSeconds(int lengthMs);

// The title as UTF-8. The module's default title is the path in parentheses, and a
// path is in the system's own encoding, not in code page 932 like the formats' texts.
std::string TitleAsUtf8(const FileReport& report);

// The last column: "pdx=NAME found" or "pdx=NAME missing" for a song that names a bank,
// "songs=N" for an NSF file, empty otherwise. NAME in UTF-8 when utf8.
std::string LastColumn(const FileReport& report, bool utf8);

// length m:ss, length in ms, title, path, the last column; tab-separated, ended by
// "\n", control bytes escaped. With utf8 the texts are converted for a UTF-8 terminal
// (or a console), else printed as their bytes.
std::string TabLine(const FileReport& report, bool utf8);

// {"path":…,"path_hex":…,"title":…,"title_hex":…,"length_ms":…,"pdx":…,"pdx_found":…,
// "songs":…} and "\n": valid UTF-8 whatever the bytes; the _hex fields hold the bytes
// as the module was handed them and as it gave them; pdx, pdx_found and songs are null
// where they do not apply.
std::string JsonLine(const FileReport& report);

}  // namespace orvela::tools
