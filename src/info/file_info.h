// Titles and lengths for the host's playlist.
#pragma once
#include "platform/bounded.h"

namespace orvela {

extern char CurrentFile[kPathSize];

// Host entry: path null or empty means CurrentFile; title and lengthMs may be null.
void GetFileInfo(const char* path, char* title, int* lengthMs);

}  // namespace orvela
