// MDX preparation on arbitrary songs and banks, in memory. The input is a big-endian
// 16-bit song length, the song, and then the bytes of the bank the song names.
#include <cstdint>
#include <cstring>

#include "formats/lzx.h"
#include "prepare/mdx_image.h"
#include "shared/fuzz_check.h"

namespace fz = orvela::fuzz;
using orvela::ByteView;

namespace {

// The name a bank unpacked into the first PDX scratch file gets.
const char kScratchBankName[] = "tmp_1.pdx";

bool SameHeader(const orvela::MdxHeader& a, const orvela::MdxHeader& b) {
  return std::strcmp(a.title, b.title) == 0 && std::strcmp(a.pdxName, b.pdxName) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteView input(data, size);
  uint32_t songLength = 0;
  if (!input.BE16(0, &songLength)) return 0;
  ByteView rest = input.From(2);
  ByteView song = rest.Slice(0, songLength);
  ByteView bankImage = rest.From(song.size);

  orvela::MdxHeader header;
  if (!orvela::ReadMdxHeader(song, &header)) return 0;
  fz::Check(std::strlen(header.title) < orvela::kPathSize &&
            std::strlen(header.pdxName) < orvela::kPathSize);

  // The bank as PreparePdx unpacks it, and the name the song then has to carry.
  uint32_t bankSize = 0;
  orvela::HeapBlock bank = orvela::UnpackLzx(bankImage, &bankSize);
  fz::Check(!bank == (orvela::LzxUnpackedSize(bankImage) == 0));
  bool bankRenamed = bank && header.pdxName[0] != '\0';
  if (bankRenamed) std::strcpy(header.pdxName, kScratchBankName);

  uint32_t bodyUnpacked = orvela::LzxUnpackedSize(header.body);
  uint32_t rewrittenSize = 0;
  orvela::HeapBlock rewritten = orvela::RewriteMdx(header, bankRenamed, &rewrittenSize);
  if (!bankRenamed && bodyUnpacked == 0) {
    fz::Check(!rewritten);
    return 0;
  }
  fz::Check(rewritten != nullptr);
  // The song written back reads as the same title and name, followed by the body
  // unpacked, or as it stood.
  orvela::MdxHeader again;
  fz::Check(orvela::ReadMdxHeader(ByteView(rewritten.get(), rewrittenSize), &again) &&
            SameHeader(header, again));
  if (bodyUnpacked != 0) {
    fz::Check(again.body.size == bodyUnpacked);
  } else {
    fz::Check(again.body.size == header.body.size &&
              (header.body.size == 0 ||
               std::memcmp(again.body.data, header.body.data, header.body.size) == 0));
  }
  return 0;
}
