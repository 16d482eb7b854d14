/*
 * Reads the driver's shared area once into a plain snapshot, then judges that snapshot without
 * touching the area again. ReadDriverArea maps the named area read-only, copies its header and
 * counts non-zero bytes beyond the client part. AreaGivenBackProblem compares the copy with the
 * idle state and returns the differences as text.
 */
#include <windows.h>

#include "support/win32/lifetime_area.h"

#include <cstring>

#include "support/win32/driver_facts.h"

namespace orvela::test {
namespace {

// Low byte first: FF FF FF FF gives -1, the lock's idle value. Widening each byte to uint32_t
// keeps the shift by 24 out of signed overflow.
int32_t WordAt(const uint8_t* bytes, uint32_t offset) {
  return static_cast<int32_t>(uint32_t{bytes[offset]} | (uint32_t{bytes[offset + 1]} << 8) |
                              (uint32_t{bytes[offset + 2]} << 16) |
                              (uint32_t{bytes[offset + 3]} << 24));
}

}  // namespace

DriverAreaSnapshot ReadDriverArea() {
  DriverAreaSnapshot snapshot;
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, mdxdrv::kAreaName);
  if (!mapping) return snapshot;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  MEMORY_BASIC_INFORMATION region{};
  // The size is checked before the copy below, which would otherwise read outside the mapping.
  // Dropping the view here leaves open false.
  if (view && (VirtualQuery(view, &region, sizeof region) == 0 ||
               region.RegionSize < sizeof snapshot.header)) {
    UnmapViewOfFile(view);
    view = nullptr;
  }
  if (view) {
    const auto* bytes = static_cast<const uint8_t*>(view);
    std::memcpy(snapshot.header, bytes, sizeof snapshot.header);
    // RegionSize counts whole pages, so the scan also covers the tail after the area's own end.
    for (size_t offset = mdxdrv::kMinAreaSize; offset < region.RegionSize; ++offset) {
      if (bytes[offset] != 0) ++snapshot.writtenPastClientPart;
    }
    UnmapViewOfFile(view);
    snapshot.open = true;
    snapshot.lock = WordAt(snapshot.header, mdxdrv::kLockOffset);
    snapshot.generation = static_cast<uint32_t>(WordAt(snapshot.header, mdxdrv::kGenerationOffset));
    snapshot.request = WordAt(snapshot.header, mdxdrv::kRequestOffset);
  }
  CloseHandle(mapping);
  return snapshot;
}

std::string AreaGivenBackProblem(const DriverAreaSnapshot& area, bool clientSlotsTakenByDriver) {
  if (!area.open) return "the area is gone";
  std::string problem;
  auto note = [&](const std::string& text) { problem += (problem.empty() ? "" : "; ") + text; };
  if (area.lock != -1) note("lock " + std::to_string(area.lock));
  if (area.request != 0) note("request " + std::to_string(area.request));
  if (area.writtenPastClientPart != 0) {
    note(std::to_string(area.writtenPastClientPart) + " bytes written past offset 888");
  }
  // The generation word is skipped because it may hold any number.
  for (uint32_t offset = 4; offset < mdxdrv::kSlotsOffset; ++offset) {
    bool generation = offset >= mdxdrv::kGenerationOffset && offset < mdxdrv::kGenerationOffset + 4;
    if (!generation && area.header[offset] != 0) note("byte " + std::to_string(offset) + " written");
  }
  for (int slot = 0; slot < mdxdrv::kSlotCount; ++slot) {
    uint8_t expected = 0;
    // With taken slots, slot 9 must hold 9, and a 0 there is reported; slots below the first
    // client slot must be 0 either way.
    if (clientSlotsTakenByDriver && slot >= mdxdrv::kFirstClientSlot) expected = static_cast<uint8_t>(slot);
    uint8_t actual = area.header[mdxdrv::kSlotsOffset + slot];
    if (actual != expected) {
      note("slot " + std::to_string(slot) + " holds " + std::to_string(actual));
    }
  }
  return problem;
}

}  // namespace orvela::test
