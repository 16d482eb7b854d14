// Placeholder until the title and length readers land.
#include "info/file_info.h"

namespace orvela {
char CurrentFile[kPathSize];
void GetFileInfo(const char*, char* title, int* lengthMs) {
  if (title) title[0] = '\0';
  if (lengthMs) *lengthMs = 300000;
}
}  // namespace orvela
