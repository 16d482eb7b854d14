#include "driver/application_name.h"

#include <cstring>

#include "platform/bounded.h"
#include "platform/platform.h"
#include "settings/paths.h"

namespace orvela {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool EndsInExe(const char* text, size_t end) {
  if (end < 4) return false;
  const char* tail = text + end - 4;
  return tail[0] == '.' && (tail[1] | 0x20) == 'e' && (tail[2] | 0x20) == 'x' &&
         (tail[3] | 0x20) == 'e';
}

}  // namespace

bool DriverApplicationName(const char* commandLine, size_t programPart, char* out, size_t size) {
  if (size == 0) return false;
  out[0] = '\0';
  if (commandLine[0] == '"') return false;

  size_t best = 0;
  bool blankBefore = false;     // a blank within the prefix scanned so far
  bool directoryBefore = false; // a separator or drive colon within it
  bool blankInBest = false;
  bool directoryInBest = false;
  size_t i = 0;
  while (i < programPart && commandLine[i] != '\0' && commandLine[i] != '"') {
    unsigned char c = static_cast<unsigned char>(commandLine[i]);
    if (IsLeadByte(c) && i + 1 < programPart && commandLine[i + 1] != '\0') {
      // A trail byte may be 0x5C: it is part of the character, not a separator.
      i += 2;
      continue;
    }
    if (IsBlank(static_cast<char>(c)) && EndsInExe(commandLine, i)) {
      best = i;
      blankInBest = blankBefore;
      directoryInBest = directoryBefore;
    }
    if (IsBlank(static_cast<char>(c))) blankBefore = true;
    if (IsPathSeparator(static_cast<char>(c))) directoryBefore = true;
    ++i;
  }
  // The end of the scanned part ends the program as well when a blank or the end of the
  // line follows it.
  bool partEnds = commandLine[i] == '\0' || (i == programPart && IsBlank(commandLine[i]));
  if (partEnds && EndsInExe(commandLine, i)) {
    best = i;
    blankInBest = blankBefore;
    directoryInBest = directoryBefore;
  }
  if (best == 0 || !blankInBest || !directoryInBest) return false;
  if (best >= size) return false;
  std::memcpy(out, commandLine, best);
  out[best] = '\0';
  return true;
}

}  // namespace orvela
