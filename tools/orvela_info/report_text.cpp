/*
 * Formats a finished FileReport as a tab-separated line or a JSON object; nothing here opens a
 * file or changes the report. Both forms take the title through TitleAsUtf8 when they need UTF-8,
 * which picks the conversion by where the title came from. The tab line can also pass the module's
 * bytes through unconverted, while the JSON line pairs its converted path and title with hex of
 * the original units.
 */
#include "report_text.h"

#include <cstdio>

#include "cp932_text.h"
#include "unicode_title.h"

namespace orvela::tools {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& utf8) {
  std::string s = "\"";
  // Unsigned, so that bytes from 0x80 up pass through unchanged; as negative chars they would test
  // below 0x20 and be escaped.
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      s += escape;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s + "\"";
}

std::string HexOf(const std::string& bytes) {
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kHexDigits[c >> 4];
    hex += kHexDigits[c & 15];
  }
  return hex;
}

}  // namespace

std::string MinutesAndSeconds(int lengthMs) {
  // A negative length shows as 0:00; 754321 ms is 754 seconds and shows as 12:34.
  int seconds = lengthMs > 0 ? lengthMs / 1000 : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

std::string TitleAsUtf8(const FileReport& report) {
  if (report.unicodeTitle) return Utf8FromUtf16(*report.unicodeTitle);
  // The default title is recognised by comparing it with the path's own bytes, before the code
  // page 932 conversion could garble a path in another encoding.
  if (report.title == "(" + report.path.bytes + ")") return "(" + report.path.utf8 + ")";
  return Cp932ToUtf8(report.title);
}

std::string LastColumn(const FileReport& report, bool utf8) {
  // A bank name takes precedence over a song count if a report holds both.
  if (report.pdxName) {
    return "pdx=" + (utf8 ? Cp932ToUtf8(*report.pdxName) : *report.pdxName) +
           (report.pdxFound ? " found" : " missing");
  }
  if (report.songs) return "songs=" + std::to_string(*report.songs);
  return "";
}

std::string TabLine(const FileReport& report, bool utf8) {
  // The Unicode mode's title has no bytes of a code page: it is always shown in UTF-8.
  std::string title = utf8 || report.unicodeTitle ? TitleAsUtf8(report) : report.title;
  std::string path = utf8 ? report.path.utf8 : report.path.bytes;
  return MinutesAndSeconds(report.lengthMs) + "\t" + std::to_string(report.lengthMs) + "\t" +
         EscapeControlBytes(title) + "\t" + EscapeControlBytes(path) + "\t" +
         EscapeControlBytes(LastColumn(report, utf8)) + "\n";
}

std::string JsonLine(const FileReport& report) {
  std::string pdx = report.pdxName ? JsonString(Cp932ToUtf8(*report.pdxName)) : "null";
  // null means that no bank is named, false that the named one was not found.
  std::string found = report.pdxName ? (report.pdxFound ? "true" : "false") : "null";
  std::string songs = report.songs ? std::to_string(*report.songs) : "null";
  return "{\"path\":" + JsonString(report.path.utf8) + ",\"path_hex\":\"" +
         HexOf(report.path.bytes) + "\",\"title\":" + JsonString(TitleAsUtf8(report)) +
         ",\"title_hex\":\"" +
         (report.unicodeTitle ? HexOfUtf16(*report.unicodeTitle) : HexOf(report.title)) +
         "\",\"length_ms\":" + std::to_string(report.lengthMs) + ",\"pdx\":" + pdx +
         ",\"pdx_found\":" + found + ",\"songs\":" + songs + "}\n";
}

}  // namespace orvela::tools
