// The driver's shared area as a test reads it after the module's calls: the words the
// module takes and gives back, and the bytes it must never write.
#pragma once
#include <cstdint>
#include <string>

namespace orvela::test {

struct DriverAreaSnapshot {
  bool open = false;  // the area exists and could be mapped
  int32_t lock = 0;
  uint32_t generation = 0;
  int32_t request = 0;
  uint8_t header[68] = {};  // bytes 0 to 67: lock up to request, as read
  // Bytes past the 888 a client may use (a request of 820 bytes from offset 68) that
  // are not 0, up to the end of the mapped pages.
  size_t writtenPastClientPart = 0;
};

DriverAreaSnapshot ReadDriverArea();

// "" when the area is as a driver leaves it for its next client: lock -1, request 0,
// slot bytes 8 to 31 free (or each holding its own index when the driver keeps them
// taken), and the bytes no client writes (4 to 7, 12 to 31, slots 0 to 7, and all
// past offset 888) still 0; otherwise what differs.
std::string AreaGivenBackProblem(const DriverAreaSnapshot& area, bool clientSlotsTakenByDriver);

}  // namespace orvela::test
