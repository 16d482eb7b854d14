#include <iconv.h>

#include "cp932_text.h"

namespace orvela::tools {

bool Cp932CharacterToUtf8(const unsigned char* bytes, size_t size, std::string* utf8) {
  // One converter for the whole process: titles are converted one character at a time.
  static iconv_t convert = iconv_open("UTF-8", "CP932");
  if (convert == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(convert, nullptr, nullptr, nullptr, nullptr);
  char in[2] = {static_cast<char>(bytes[0]), size > 1 ? static_cast<char>(bytes[1]) : '\0'};
  char* inAt = in;
  size_t inLeft = size;
  char out[8];
  char* outAt = out;
  size_t outLeft = sizeof out;
  if (iconv(convert, &inAt, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    return false;
  }
  utf8->append(out, static_cast<size_t>(outAt - out));
  return true;
}

}  // namespace orvela::tools
