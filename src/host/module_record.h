// The module's two records, fixed when the library is built: the ANSI one, and the one
// of the host's Unicode mode. The export hands out the one the settings chose.
#pragma once

#include "hostapi/input_module.h"

namespace orvela {

InputModule& ModuleRecord();
UnicodeInputModule& UnicodeModuleRecord();

}  // namespace orvela
