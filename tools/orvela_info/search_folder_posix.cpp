#include "orvela_info.h"

namespace orvela::tools {

// The module ends a folder without a separator with the '\' of Windows, which is no
// separator here: '/' is added first.
std::string FolderForSearch(const std::string& folder) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\' || folder.back() == ':') {
    return folder;
  }
  return folder + '/';
}

}  // namespace orvela::tools
