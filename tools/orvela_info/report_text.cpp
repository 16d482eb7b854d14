/*
 * Turns a FileReport into a finished line, newline included, and leaves the writing to the caller.
 * Both forms get their UTF-8 title from TitleAsUtf8; JsonLine converts in every case, TabLine only
 * on request.
 */
#include "report_text.h"

#include <cstdio>

#include "utf8_text.h"

namespace orvela::tools {

namespace {

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& utf8) {
  std::string s = "\"";
  // The bytes must be unsigned: as negative values, those from 0x80 up would pass the test for
  // control characters below. They are copied unchanged, so UTF-8 sequences stay whole.
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c < 0x20) {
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
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

}  // namespace

std::string MinutesAndSeconds(int lengthMs) {
  // 61999 gives 61 seconds and prints 1:01; zero and negative lengths print 0:00.
  int seconds = lengthMs > 0 ? lengthMs / 1000 : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

std::string TitleAsUtf8(const FileReport& report) {
  if (report.title == "(" + report.path + ")") return "(" + PathToUtf8(report.path) + ")";
  return Cp932ToUtf8(report.title);
}

std::string TabLine(const FileReport& report, bool utf8) {
  std::string title = utf8 ? TitleAsUtf8(report) : report.title;
  std::string path = utf8 ? PathToUtf8(report.path) : report.path;
  return MinutesAndSeconds(report.lengthMs) + "\t" + std::to_string(report.lengthMs) + "\t" +
         title + "\t" + path + "\n";
}

std::string JsonLine(const FileReport& report) {
  return "{\"path\":" + JsonString(PathToUtf8(report.path)) +
         ",\"title\":" + JsonString(TitleAsUtf8(report)) +
         ",\"title_hex\":\"" + HexOf(report.title) +
         "\",\"length_ms\":" + std::to_string(report.lengthMs) + "}\n";
}

}  // namespace orvela::tools
