#include "mdc/convert.h"

#include <cstring>

#include "formats/mdc_layout.h"
#include "mdc/mdx_song.h"
#include "prepare/mdx_prepare.h"
#include "prepare/scratch.h"

namespace orvela {

bool TranslateMdcToMdx(ByteView mdcFile, std::vector<uint8_t>* mdx) {
  mdx->clear();
  MdcHeader header;
  if (!ReadMdcHeader(mdcFile, &header)) return false;
  ByteView name;
  if (!MdcPdxName(mdcFile, header, &name)) name = ByteView();
  return TranslateMdcSong(mdcFile, header, name, mdx);
}

namespace {

// The translation of the song at path into writer, with its bank prepared for the
// driver; false when it is no MDC song or does not translate.
bool TranslatePreparedSong(const char* path, char* pdxDirectory,
                           const PdxSearchPathList& searchPaths, MdxWriter* writer) {
  uint32_t size = 0;
  HeapBlock file = LoadWholeFile(path, &size);
  ByteView image(file.get(), size);
  MdcHeader header;
  if (!file || !ReadMdcHeader(image, &header)) return false;
  // PreparePdx works on a 260-byte name; a longer one would not fit it, and a cut
  // name would name another bank, so such a song is not converted.
  char name[kPathSize] = "";
  ByteView nameBytes;
  if (MdcPdxName(image, header, &nameBytes)) {
    if (nameBytes.size >= kPathSize) return false;
    std::memcpy(name, nameBytes.data, nameBytes.size);
    name[nameBytes.size] = '\0';
    PreparePdx(path, pdxDirectory, name, searchPaths);
  }
  return WriteMdxSong(writer, image, header, ByteView(name, std::strlen(name))) &&
         !writer->failed;
}

}  // namespace

const char* ConvertMdc(const char* path, char* pdxDirectory, const PdxSearchPathList& searchPaths) {
  DeleteMdcScratch();
  bool converted = false;
  {
    File out = CreateScratchFile(MdcScratchSlot, kMdxScratchPattern);
    // The file is written from the writer's own bytes: a copy of a whole song costs
    // more than its write.
    MdxWriter writer;
    converted = out.IsOpen() && TranslatePreparedSong(path, pdxDirectory, searchPaths, &writer) &&
                writer.total <= UINT32_MAX &&
                WriteWhole(out, writer.bytes.get(), static_cast<uint32_t>(writer.total));
  }
  if (!converted) {
    // The driver gets the MDC file as it is; any bank unpacked for it is gone again,
    // so the directory that named it is cleared as well.
    DeleteMdcScratch();
    pdxDirectory[0] = '\0';
    return path;
  }
  return MdcScratchSlot;
}

}  // namespace orvela
