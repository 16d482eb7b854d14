/*
 * Holds the one StandinHost, built on the first call to Host(), and the small accessors around it.
 * Status and window handles are atomics, while the counts change under eventLock, which CountEvent
 * releases before it wakes the waiters.
 */
#include "host_state.h"

namespace orvela::standin {

StandinHost& Host() {
  static StandinHost host;
  return host;
}

PlayStatus Status() { return static_cast<PlayStatus>(Host().status.load()); }

void SetStatus(PlayStatus status) { Host().status.store(static_cast<int>(status)); }

void* HostWindow(HostWindowKind kind) { return Host().windows[static_cast<int>(kind)].load(); }

void CountEvent(long long HostEventCounts::*counter) {
  StandinHost& host = Host();
  {
    std::lock_guard<std::mutex> hold(host.eventLock);
    ++(host.counts.*counter);
  }
  host.eventChanged.notify_all();
}

}  // namespace orvela::standin
