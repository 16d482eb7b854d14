#include <iconv.h>

#include <cerrno>

#include "utf8_text.h"

namespace orvela::tools {

namespace {
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
}  // namespace

std::string Cp932ToUtf8(const std::string& bytes) {
  iconv_t convert = iconv_open("UTF-8", "CP932");
  if (convert == reinterpret_cast<iconv_t>(-1)) return bytes;
  std::string result;
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    // A code page 932 character is at most 2 bytes, and at most 3 in UTF-8.
    char chunk[256];
    char* out = chunk;
    size_t outLeft = sizeof chunk;
    size_t done = iconv(convert, &in, &inLeft, &out, &outLeft);
    result.append(chunk, static_cast<size_t>(out - chunk));
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ or a lead byte cut off at the end (EINVAL): mark it and go on behind it.
      result += kReplacement;
      ++in;
      --inLeft;
    }
  }
  iconv_close(convert);
  return result;
}

std::string PathToUtf8(const std::string& path) { return path; }

void UseBinaryStandardStreams() {}

}  // namespace orvela::tools
