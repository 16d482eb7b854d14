// Natively the system's code page is the one the lead-byte test follows (932 unless a
// test chose another; a single-byte choice reads as code page 1252). iconv does the
// decoding; glibc's CP932 is the system's variant of Shift-JIS.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/code_page.h"
#include "platform/platform.h"

namespace orvela {

namespace {

unsigned ResolvedCodePage(unsigned codePage) {
  if (codePage != kSystemCodePage) return codePage;
  unsigned lead = LeadByteCodePageNow();
  return lead != 0 ? lead : 1252;
}

iconv_t OpenDecoder(unsigned codePage) {
  char name[32];
  if (codePage == 65001) {
    std::snprintf(name, sizeof name, "UTF-8");
  } else {
    std::snprintf(name, sizeof name, "CP%u", codePage);
  }
  return iconv_open("UTF-16LE", name);
}

}  // namespace

bool IsKnownCodePage(unsigned codePage) {
  if (codePage == kSystemCodePage) return true;
  iconv_t decoder = OpenDecoder(codePage);
  if (decoder == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(decoder);
  return true;
}

size_t DecodeText(unsigned codePage, const uint8_t* bytes, size_t count, char16_t* out,
                  size_t capacity) {
  if (count == 0 || capacity == 0) return 0;
  iconv_t decoder = OpenDecoder(ResolvedCodePage(codePage));
  if (decoder == reinterpret_cast<iconv_t>(-1)) return 0;
  std::vector<char> units(count * 2 + 4);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  size_t inLeft = count;
  char* to = units.data();
  size_t toLeft = units.size();
  while (inLeft > 0) {
    if (iconv(decoder, &in, &inLeft, &to, &toLeft) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) break;
    // As the system does: a stand-in character for what does not decode, then on.
    if (toLeft < 2) break;
    *to++ = '\x3F';
    *to++ = '\0';
    toLeft -= 2;
    ++in;
    --inLeft;
  }
  iconv_close(decoder);
  size_t made = static_cast<size_t>(to - units.data()) / 2;
  size_t n = made < capacity ? made : capacity;
  for (size_t i = 0; i < n; ++i) {
    out[i] = static_cast<char16_t>(static_cast<uint8_t>(units[2 * i]) |
                                   (static_cast<uint8_t>(units[2 * i + 1]) << 8));
  }
  if (n < made && n > 0 && out[n - 1] >= 0xD800 && out[n - 1] <= 0xDBFF) --n;
  return n;
}

}  // namespace orvela
