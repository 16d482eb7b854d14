// How many threads and handles this process holds: what a module that leaks threads
// or handles over many playbacks shows up in.
#pragma once

namespace orvela::test {

struct ProcessCensus {
  long threads = -1;  // -1 when the system cannot tell
  long handles = -1;
};

ProcessCensus TakeProcessCensus();

}  // namespace orvela::test
