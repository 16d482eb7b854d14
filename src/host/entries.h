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

// The process-attach step: IniPath from the library's full path as loaded, then every
// setting read from that INI file (host/load_configuration_win32.cpp).
void LoadConfiguration(void* libraryInstance);
// One key of section "MDXDRV" of IniPath into buffer (size bytes with the NUL), the
// default when the file, section or key is missing or IniPath is empty; answers the
// number of characters copied.
int ReadIniString(const char* key, const char* defaultValue, char* buffer, unsigned size);

}  // namespace orvela
