// The INI file beside the library: where the settings come from on Windows.
#pragma once

#include "settings/configuration.h"

namespace orvela {

// The process-attach step: configuration's iniPath from the library's full path as
// loaded, then every setting read from that INI file
// (settings/load_configuration_win32.cpp).
void LoadConfiguration(void* libraryInstance, Configuration* configuration);
// One key of section "MDXDRV" of the INI file at iniPath into buffer (size bytes with
// the NUL), the default when the file, section or key is missing or iniPath is empty;
// answers the number of characters copied.
int ReadIniString(const char* iniPath, const char* key, const char* defaultValue, char* buffer,
                  unsigned size);

}  // namespace orvela
