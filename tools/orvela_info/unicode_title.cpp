/*
 * Converts between UTF-8 and UTF-16 and fetches a file's title from the module's wide interface.
 * Both converters accept malformed input and put U+FFFD where a character cannot be decoded, so
 * neither has a failure result. UnicodeTitle uses the first of them to build the path that the
 * module is given for its default title.
 */
#include "unicode_title.h"

#include <vector>

#include "hostapi/input_module.h"
#include "info/file_info.h"

namespace orvela::tools {

namespace {
constexpr char16_t kReplacement = 0xFFFD;
constexpr char kHexDigits[] = "0123456789abcdef";
}  // namespace

std::u16string Utf16FromUtf8(const std::string& utf8) {
  std::u16string out;
  size_t i = 0;
  while (i < utf8.size()) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many bytes follow; -1 marks a continuation byte or another byte that
    // cannot lead.
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    uint32_t code = extra == 0 ? byte : extra == 1 ? byte & 0x1F : extra == 2 ? byte & 0x0F : byte & 0x07;
    bool good = extra >= 0 && i + static_cast<size_t>(extra) < utf8.size();
    for (int k = 1; good && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      good = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Only the one byte is skipped, so decoding resumes at the next: E3 81 41 gives two
    // replacements and then "A".
    if (!good || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out += kReplacement;
      ++i;
      continue;
    }
    i += static_cast<size_t>(extra) + 1;
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

std::string Utf8FromUtf16(const std::u16string& units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t code = units[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // The increment consumes the low surrogate, so the loop does not meet it again as a lone
      // one.
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = kReplacement;  // a lone surrogate
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      // U+3042 becomes E3 81 82: four bits, then six, then six.
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string HexOfUtf16(const std::u16string& units) {
  std::string hex;
  for (char16_t unit : units) {
    // Low byte first, so the unit 0x3042 prints as "4230".
    for (unsigned byte : {unit & 0xFFu, static_cast<unsigned>(unit) >> 8u}) {
      hex += kHexDigits[byte >> 4];
      hex += kHexDigits[byte & 15];
    }
  }
  return hex;
}

std::u16string UnicodeTitle(const Configuration& configuration, const std::string& path,
                            const std::string& pathUtf8) {
  // Only the default title needs this form; the file itself is opened by the bytes of path.
  std::u16string hostPath = Utf16FromUtf8(pathUtf8);
  std::vector<char16_t> title(kUnicodeTitleUnits, u'\0');
  // The length is the report's own (GetFileInfo's): none asked here, so none worked out.
  DescribeFileWide(configuration.songLengths, configuration.tagCodePage, path.c_str(),
                   hostPath.c_str(), title.data(), title.size(), nullptr);
  // Built from the pointer, the string stops at the first zero unit and leaves out the unused rest
  // of the buffer.
  return std::u16string(title.data());
}

}  // namespace orvela::tools
