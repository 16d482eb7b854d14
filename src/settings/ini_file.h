// The INI file beside the library: where the settings come from on Windows.
#pragma once

namespace orvela {

// The process-attach step: IniPath from the library's full path as loaded, then every
// setting read from that INI file (settings/load_configuration_win32.cpp).
void LoadConfiguration(void* libraryInstance);
// One key of section "MDXDRV" of IniPath into buffer (size bytes with the NUL), the
// default when the file, section or key is missing or IniPath is empty; answers the
// number of characters copied.
int ReadIniString(const char* key, const char* defaultValue, char* buffer, unsigned size);

}  // namespace orvela
