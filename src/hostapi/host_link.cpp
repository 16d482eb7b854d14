#include "hostapi/host_link.h"

#include <atomic>

namespace orvela {

namespace {
// The host's two fields, wherever the record the host got holds them.
std::atomic<void* const*> LinkedMainWindow{nullptr};
std::atomic<const HostSetInfo*> LinkedSetInfo{nullptr};

// Both records name the two fields alike; where they lie differs.
template <typename Record>
void LinkFieldsOf(const Record* record) {
  LinkedMainWindow.store(record ? &record->mainWindow : nullptr);
  LinkedSetInfo.store(record ? &record->SetInfo : nullptr);
}
}  // namespace

void LinkHostRecord(const InputModule* record) { LinkFieldsOf(record); }

void LinkHostRecord(const UnicodeInputModule* record) { LinkFieldsOf(record); }

void* HostMainWindow() {
  void* const* field = LinkedMainWindow.load();
  return field ? *field : nullptr;
}

HostSetInfo HostSetInfoCallback() {
  const HostSetInfo* field = LinkedSetInfo.load();
  return field ? *field : nullptr;
}

}  // namespace orvela
