// The reliability figures a lifetime program contributes to the test run's summary.
#pragma once
#include <string>

namespace orvela::test {

// Writes ${ORVELA_BUILD_DIR}/figures/<program>.txt with the lines "cycles=N" (Play/Stop
// cycles and natural plays held) and "faults=N" (fault scenarios survived).
bool WriteLifetimeFigures(const std::string& program, long cycles, long faults);

}  // namespace orvela::test
