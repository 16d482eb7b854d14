#include "mdc/convert.h"

#include <cstring>

#include "mdc/mdc_layout.h"
#include "mdc/mdx_song.h"
#include "mdc/mdx_writer.h"
#include "prepare/mdx_prepare.h"
#include "prepare/scratch.h"

namespace orvela {

const char* ConvertMdc(const char* path, char* pdxDirectory) {
  DeleteMdcScratch();
  bool converted = false;
  {
    MdxWriterPtr writer = CreateMdxWriter();
    uint32_t size = 0;
    HeapBlock file = writer ? LoadWholeFile(path, &size) : nullptr;
    ByteView image(file.get(), size);
    MdcHeader header;
    if (file && ReadMdcHeader(image, &header)) {
      // PreparePdx works on a 260-byte name; a longer one would not fit it, and a cut
      // name would name another bank, so such a song is not converted.
      char name[kPathSize] = "";
      ByteView nameBytes;
      bool nameFits = true;
      if (MdcPdxName(image, header, &nameBytes)) {
        nameFits = nameBytes.size < kPathSize;
        if (nameFits) {
          std::memcpy(name, nameBytes.data, nameBytes.size);
          name[nameBytes.size] = '\0';
          PreparePdx(path, pdxDirectory, name);
        }
      }
      converted = nameFits && WriteMdxSong(writer.get(), image, header,
                                           ByteView(name, std::strlen(name)));
    }
    if (!CloseMdxWriter(writer.release())) converted = false;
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
