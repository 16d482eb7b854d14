// The host's record as the floors below the entries see it. The export links the
// record before it hands it to the host; the main window and SetInfo are read from it
// when they are used, because the host fills them in after it has the record.
#pragma once

#include "hostapi/input_module.h"

namespace orvela {

void LinkHostRecord(const InputModule* record);
void LinkHostRecord(const UnicodeInputModule* record);
// Null before a record is linked or while the host has not filled it in.
void* HostMainWindow();
HostSetInfo HostSetInfoCallback();

}  // namespace orvela
