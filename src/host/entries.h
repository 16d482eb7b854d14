// The small host entries of the record.
#pragma once

namespace orvela {

void Config(void* parent);
void About(void* parent);
int InfoBox(const char* path, void* parent);
int IsOurFile(const char* path);
// One function for the host's volume, pan and equaliser: it takes no notice of its
// arguments (the C calling convention lets the caller clean them up).
extern "C" void IgnoreHostSetting();

}  // namespace orvela
