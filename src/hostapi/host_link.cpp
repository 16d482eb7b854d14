/*
 * Shares the host's record through one atomic pointer; each getter loads it once, so its null test
 * and field read use the same record.
 */
#include "hostapi/host_link.h"

#include <atomic>

namespace orvela {

namespace {
std::atomic<const InputModule*> LinkedRecord{nullptr};
}  // namespace

void LinkHostRecord(const InputModule* record) { LinkedRecord.store(record); }

void* HostMainWindow() {
  const InputModule* record = LinkedRecord.load();
  return record ? record->mainWindow : nullptr;
}

HostSetInfo HostSetInfoCallback() {
  const InputModule* record = LinkedRecord.load();
  return record ? record->SetInfo : nullptr;
}

}  // namespace orvela
