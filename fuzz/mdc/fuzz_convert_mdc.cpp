// The whole MDC conversion on arbitrary files. The first byte picks the form: even,
// the rest of the input is the file as it is; odd, the rest is shaped into an MDC song
// by the test support's shaper, so that fuzzing reaches deep into the streams.
// Every conversion that succeeds must pass the MDX structure checker and equal the
// translation of the same image into memory; every one that fails must leave nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "mdc/convert.h"
#include "mdc/mdc_layout.h"
#include "mdc/mdx_song.h"
#include "mdc/mdx_writer.h"
#include "prepare/scratch.h"
#include "support/mdc_builder.h"
#include "support/mdx_checker.h"
#include "support/prepare_fixtures.h"

namespace {

using orvela::test::Bytes;

// A private temporary directory per fuzz process: the song and the scratch files land
// there; it is removed when the process ends normally.
const std::string& Workspace() {
  static const std::string* path = [] {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("orvela-fuzz-mdc-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "m");
    auto* text = new std::string(dir.string() + "/");
    setenv("TMPDIR", text->c_str(), 1);
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(Workspace(), error);
    });
    return text;
  }();
  return *path;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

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
  static const std::string path = Workspace() + "m/song.mdc";
  if (size == 0) return 0;
  Bytes file = (data[0] & 1) ? orvela::test::MdcShapedInput(data + 1, size - 1)
                             : Bytes(data + 1, data + size);
  KeepPdxNameInTheWorkspace(file);
  orvela::test::WriteFileBytes(path, file);

  char pdxDirectory[orvela::kPathSize] = "";
  const char* result = orvela::ConvertMdc(path.c_str(), pdxDirectory);
  if (result == path.c_str()) {
    Check(orvela::MdcScratchSlot[0] == '\0' && orvela::PdxScratchSlot[0] == '\0');
    Check(!orvela::test::FileExists(Workspace() + "tmp_1.mdx"));
  } else {
    Check(result == orvela::MdcScratchSlot);
    uint32_t mdxSize = 0;
    orvela::HeapBlock written = orvela::LoadWholeFile(orvela::MdcScratchSlot, &mdxSize);
    Check(written != nullptr);
    Bytes mdx(written.get(), written.get() + mdxSize);
    Check(orvela::test::CheckMdxStructure(mdx).empty());
    orvela::ByteView image(file.data(), file.size());
    orvela::MdcHeader header;
    Check(orvela::ReadMdcHeader(image, &header));
    if (orvela::PdxScratchSlot[0] == '\0') {
      // No bank was unpacked, so the name is the song's own.
      orvela::ByteView name;
      std::string own;
      if (orvela::MdcPdxName(image, header, &name)) own.assign(name.data, name.data + name.size);
      bool ok = false;
      Check(TranslatedInMemory(file, header, own.c_str(), &ok) == mdx && ok);
    }
  }
  orvela::DeleteAllScratch();
  return 0;
}
