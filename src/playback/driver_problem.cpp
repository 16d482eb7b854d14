#include "playback/driver_problem.h"

#include <cstdio>

namespace orvela {

void DriverProblemText(char* out, size_t size, DriverProblem problem, const char* program,
                       const char* reason, const char* iniPath) {
  if (size == 0) return;
  const char* where = iniPath && iniPath[0] != '\0' ? iniPath : "the module's INI file";
  char hintText[512];
  if (problem == DriverProblem::kMissing) {
    std::snprintf(hintText, sizeof hintText,
                  "Set MDXDRVPath in %s to the driver program (mdxdrv.exe).", where);
  } else {
    std::snprintf(hintText, sizeof hintText, "Check MDXDRVPath in %s.", where);
  }
  const char* what = "";
  switch (problem) {
    case DriverProblem::kMissing: what = "The driver program was not found:"; break;
    case DriverProblem::kRefused: what = "The driver program could not be started:"; break;
    case DriverProblem::kNoArea:
      what = "The driver program was started but did not get ready within 10 seconds:";
      break;
  }
  bool withReason = reason && reason[0] != '\0';
  std::snprintf(out, size, "%s\n%s\n%s%s%s", what, program, withReason ? reason : "",
                withReason ? "\n" : "", hintText);
}

}  // namespace orvela
