#include "prepare/gym_prepare.h"

#include "formats/gymx_data.h"
#include "prepare/scratch.h"
#include "settings/file_kind.h"

namespace orvela {

namespace {

// The command stream of a GYMX file, written whole to a new GYM scratch file.
bool WriteGymScratch(ByteView file) {
  uint32_t length = 0;
  HeapBlock stream = UnpackGymxStream(file, &length);
  if (!stream) return false;
  File scratch = CreateScratchFile(GymScratchSlot, kGymScratchPattern);
  if (!scratch.IsOpen()) return false;
  return WriteWhole(scratch, stream.get(), length);
}

}  // namespace

const char* PrepareGym(const char* path) {
  if (KindOfPath(path) != FileKind::Gym) return path;
  DeleteGymScratch();
  const char* result = path;
  {
    uint32_t size = 0;
    HeapBlock file = LoadWholeFile(path, &size);
    if (file && WriteGymScratch(ByteView(file.get(), size))) result = GymScratchSlot;
  }
  if (result == path) DeleteGymScratch();
  return result;
}

}  // namespace orvela
