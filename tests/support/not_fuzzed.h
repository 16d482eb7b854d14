// For the test support that fuzz targets run on every input (shapers of inputs,
// checkers of outputs): it is the harness, not code under test. Coverage feedback from
// it would only steer fuzzing toward odd harness paths, and its tracing would cost more
// than the code it feeds or checks. Functions of module headers that it calls keep
// their coverage: the attribute stays on the function it marks.
#pragma once

#if defined(__clang__)
#define ORVELA_NOT_FUZZED __attribute__((no_sanitize("coverage")))
#else
#define ORVELA_NOT_FUZZED
#endif
