#include "orvela_info.h"

namespace orvela::tools {

// The module's own '\' is the system's separator.
std::string FolderForSearch(const std::string& folder) { return folder; }

}  // namespace orvela::tools
