// The MDC translation on arbitrary files, in memory. The first byte picks the form:
// even, the rest of the input is the file as it is; odd, the rest is shaped into an
// MDC song by the test support's shaper, so that fuzzing reaches deep into the
// streams. Every translation that succeeds must pass the MDX structure checker, and a
// file that is no MDC song must not translate. (The module's conversion writes exactly
// these bytes to disk; its tests hold it to that.)
#include <cstdint>
#include <vector>

#include "mdc/convert.h"
#include "formats/mdc_layout.h"
#include "shared/fuzz_workspace.h"
#include "support/mdc_builder.h"
#include "support/mdx_checker.h"

namespace {
namespace fz = orvela::fuzz;
using orvela::test::Bytes;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The file as it is is read in place: the fuzzer's copy of the input ends where its
  // heap block ends, so a read past the file's end is still caught.
  Bytes shaped;
  if (data[0] & 1) shaped = orvela::test::MdcShapedInput(data + 1, size - 1);
  orvela::ByteView image = (data[0] & 1) ? orvela::ByteView(shaped.data(), shaped.size())
                                         : orvela::ByteView(data + 1, size - 1);
  Bytes mdx;
  const bool translated = orvela::TranslateMdcToMdx(image, &mdx);
  orvela::MdcHeader header;
  if (!orvela::ReadMdcHeader(image, &header)) fz::Check(!translated);
  if (translated) fz::Check(orvela::test::CheckMdxStructure(mdx).empty());
  return 0;
}
