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

// A prefix that may be the program: its length, and whether it holds a blank and a
// directory part (a separator or a drive colon).
struct ProgramCandidate {
  size_t length;
  bool blank;
  bool directory;
};

bool Exists(const char* commandLine, size_t length, ProgramFileTest isFile) {
  char path[kPathSize];
  if (length >= sizeof path) return false;  // no path that long can be opened
  std::memcpy(path, commandLine, length);
  path[length] = '\0';
  return isFile(path);
}

// The first candidate that exists as a file, else the shortest; length 0 when there is
// none at all.
ProgramCandidate ChooseProgram(const char* commandLine, size_t programPart, ProgramFileTest isFile) {
  ProgramCandidate shortest{0, false, false};
  bool blank = false;      // a blank within the prefix scanned so far
  bool directory = false;  // a separator or drive colon within it
  size_t i = 0;
  auto consider = [&](size_t end) {
    ProgramCandidate candidate{end, blank, directory};
    if (shortest.length == 0) shortest = candidate;
    return Exists(commandLine, end, isFile) ? candidate : ProgramCandidate{0, false, false};
  };
  while (i < programPart && commandLine[i] != '\0' && commandLine[i] != '"') {
    unsigned char c = static_cast<unsigned char>(commandLine[i]);
    if (IsLeadByte(c) && i + 1 < programPart && commandLine[i + 1] != '\0') {
      // A trail byte may be 0x5C: it is part of the character, not a separator.
      i += 2;
      continue;
    }
    if (IsBlank(static_cast<char>(c)) && EndsInExe(commandLine, i)) {
      ProgramCandidate found = consider(i);
      if (found.length > 0) return found;
    }
    if (IsBlank(static_cast<char>(c))) blank = true;
    if (IsPathSeparator(static_cast<char>(c))) directory = true;
    ++i;
  }
  // The end of the scanned part ends the program as well when a blank or the end of the
  // line follows it.
  bool partEnds = commandLine[i] == '\0' || (i == programPart && IsBlank(commandLine[i]));
  if (partEnds && EndsInExe(commandLine, i)) {
    ProgramCandidate found = consider(i);
    if (found.length > 0) return found;
  }
  return shortest;
}

}  // namespace

bool DriverApplicationName(const char* commandLine, size_t programPart, ProgramFileTest isFile,
                           char* out, size_t size) {
  if (size == 0) return false;
  out[0] = '\0';
  if (commandLine[0] == '"') return false;
  ProgramCandidate program = ChooseProgram(commandLine, programPart, isFile);
  if (program.length == 0 || !program.blank || !program.directory) return false;
  if (program.length >= size) return false;
  std::memcpy(out, commandLine, program.length);
  out[program.length] = '\0';
  return true;
}

bool NameDriverProgram(const char* driverSetting, size_t programPart, ProgramFileTest isFile,
                       char* out, size_t size) {
  if (size == 0) return false;
  out[0] = '\0';
  size_t start = 0;
  size_t length = 0;
  if (driverSetting[0] == '"') {
    start = 1;
    while (start + length < programPart && driverSetting[start + length] != '\0' &&
           driverSetting[start + length] != '"') {
      ++length;
    }
  } else {
    length = ChooseProgram(driverSetting, programPart, isFile).length;
    if (length == 0) {
      while (length < programPart && driverSetting[length] != '\0' &&
             !IsBlank(driverSetting[length])) {
        ++length;
      }
    }
  }
  if (length >= size) return false;
  std::memcpy(out, driverSetting + start, length);
  out[length] = '\0';
  return length > 0;
}

}  // namespace orvela
