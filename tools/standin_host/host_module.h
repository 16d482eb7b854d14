// Loading the module as the real host does: the export, the host's fields, Init, and at
// the end Quit and FreeLibrary.
#pragma once
#include <string>

namespace orvela::standin {

// LoadLibrary, winampGetInModule2, mainWindow and dllInstance, Init, then SetInfo.
// false (with a reason) when the library or its export is missing.
bool LoadModule(const std::string& path, std::string* error);
// Quit, then FreeLibrary.
void UnloadModule();

}  // namespace orvela::standin
