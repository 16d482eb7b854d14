// MDX preparation on arbitrary songs and banks. The input is a big-endian 16-bit song
// length, the song, and then the bytes of a bank named "b" beside it.
#include <cstdint>
#include <cstring>
#include <string>

#include "settings/configuration.h"
#include "prepare/mdx_prepare.h"
#include "prepare/scratch.h"
#include "shared/fuzz_workspace.h"

namespace fz = orvela::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string songDir = fz::Workspace() + "m/";
  static const std::string songPath = songDir + "song.mdx";
  if (size < 2) return 0;
  size_t songLength = (size_t{data[0]} << 8) | data[1];
  if (songLength > size - 2) songLength = size - 2;
  const uint8_t* song = data + 2;
  // Bank names stay inside the workspace: no directories, so nothing outside (a device,
  // a pipe) is ever opened.
  for (size_t i = 0; i < songLength; ++i) {
    if (song[i] == '/') return 0;
  }
  fz::WriteFile(songPath, song, songLength);
  fz::WriteFile(songDir + "b", song + songLength, size - 2 - songLength);

  char pdxDirectory[orvela::kPathSize] = "";
  const char* result = orvela::PrepareMdx(songPath.c_str(), pdxDirectory);
  if (result == songPath.c_str()) {
    fz::Check(orvela::MdxScratchSlot[0] == '\0' && orvela::PdxScratchSlot[0] == '\0');
  } else {
    fz::Check(result == orvela::MdxScratchSlot && fz::Exists(orvela::MdxScratchSlot));
    if (orvela::PdxScratchSlot[0] != '\0') fz::Check(fz::Exists(orvela::PdxScratchSlot));
  }
  size_t directoryLength = strnlen(pdxDirectory, sizeof pdxDirectory);
  fz::Check(directoryLength < sizeof pdxDirectory);
  if (directoryLength != 0) fz::Check(pdxDirectory[directoryLength - 1] == '/');
  orvela::DeleteAllScratch();
  return 0;
}
