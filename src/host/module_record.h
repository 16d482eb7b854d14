// The module's one record, handed to the host by the export.
#pragma once

#include "hostapi/input_module.h"

namespace orvela {

InputModule& ModuleRecord();

}  // namespace orvela
