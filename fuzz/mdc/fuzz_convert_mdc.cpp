// The whole MDC conversion on arbitrary files. The first byte picks the form: even,
// the rest of the input is the file as it is; odd, the rest is shaped into an MDC song
// by the test support's shaper, so that fuzzing reaches deep into the streams.
// Every conversion that succeeds must pass the MDX structure checker and equal the
// translation of the same image into memory; every one that fails must leave nothing.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mdc/convert.h"
#include "mdc/mdc_layout.h"
#include "mdc/mdx_song.h"
#include "mdc/mdx_writer.h"
#include "prepare/scratch.h"
#include "shared/fuzz_workspace.h"
#include "support/mdc_builder.h"
#include "support/mdx_checker.h"

namespace {

namespace fz = orvela::fuzz;
using orvela::test::Bytes;

// The bank is looked for by the name the song gives; a name with a directory could
// reach a device that blocks when read, so separators become '_'.
void KeepPdxNameInTheWorkspace(Bytes& file) {
  orvela::ByteView image(file.data(), file.size());
  orvela::MdcHeader header;
  orvela::ByteView name;
  if (!orvela::ReadMdcHeader(image, &header) || !orvela::MdcPdxName(image, header, &name)) return;
  for (size_t i = 0; i < name.size; ++i) {
    uint8_t& b = file[header.pdxName + i];
    if (b == '/' || b == '\\' || b == ':') b = '_';
  }
}

Bytes TranslatedInMemory(const Bytes& file, const orvela::MdcHeader& header, const char* name,
                         bool* written) {
  orvela::ByteView image(file.data(), file.size());
  std::unique_ptr<orvela::MdxSink> sink(new orvela::MemorySink);
  auto* memory = static_cast<orvela::MemorySink*>(sink.get());
  orvela::MdxWriterPtr writer = orvela::OpenMdxWriter(std::move(sink));
  *written = orvela::WriteMdxSong(writer.get(), image, header,
                                  orvela::ByteView(name, std::strlen(name)));
  orvela::FlushMdxWriter(writer.get());
  return memory->Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fz::Workspace() + "m/song.mdc";
  if (size == 0) return 0;
  Bytes file = (data[0] & 1) ? orvela::test::MdcShapedInput(data + 1, size - 1)
                             : Bytes(data + 1, data + size);
  KeepPdxNameInTheWorkspace(file);
  fz::WriteFile(path, file.data(), file.size());

  char pdxDirectory[orvela::kPathSize] = "";
  const char* result = orvela::ConvertMdc(path.c_str(), pdxDirectory);
  if (result == path.c_str()) {
    fz::Check(orvela::MdcScratchSlot[0] == '\0' && orvela::PdxScratchSlot[0] == '\0');
    fz::Check(!fz::Exists(fz::Workspace() + "tmp_1.mdx"));
  } else {
    fz::Check(result == orvela::MdcScratchSlot);
    uint32_t mdxSize = 0;
    orvela::HeapBlock written = orvela::LoadWholeFile(orvela::MdcScratchSlot, &mdxSize);
    fz::Check(written != nullptr);
    Bytes mdx(written.get(), written.get() + mdxSize);
    fz::Check(orvela::test::CheckMdxStructure(mdx).empty());
    orvela::ByteView image(file.data(), file.size());
    orvela::MdcHeader header;
    fz::Check(orvela::ReadMdcHeader(image, &header));
    if (orvela::PdxScratchSlot[0] == '\0') {
      // No bank was unpacked, so the name is the song's own.
      orvela::ByteView name;
      std::string own;
      if (orvela::MdcPdxName(image, header, &name)) own.assign(name.data, name.data + name.size);
      bool ok = false;
      fz::Check(TranslatedInMemory(file, header, own.c_str(), &ok) == mdx && ok);
    }
  }
  orvela::DeleteAllScratch();
  return 0;
}
