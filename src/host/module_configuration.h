// The module's settings: one value, read at load and owned here, at the top. The
// record's entries hand each floor below the part of it that floor needs.
#pragma once

#include "settings/configuration.h"

namespace orvela {

// Filled once by LoadConfiguration when the library is loaded; read-only afterwards.
extern Configuration ModuleConfiguration;

// The record's Play and GetFileInfo: the entries below them with the module's settings.
int PlayEntry(const char* path);
void GetFileInfoEntry(const char* path, char* title, int* lengthMs);

}  // namespace orvela
