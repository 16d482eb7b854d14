// What the user reads when the driver cannot be started: what went wrong, the program
// as the setting names it, the system's reason where there is one, and where to mend it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "playback/driver_problem.h"

namespace orvela {
namespace {

struct ProblemCase {
  const char* what;
  DriverProblem problem;
  const char* reason;
  const char* iniPath;
  std::string expected;
};

TEST(DriverProblemText, NamesTheProgramTheReasonAndTheSetting) {
  const char* program = "C:\\Program Files\\Winamp\\Plugins\\mdxdrv.exe";
  const ProblemCase cases[] = {
      {"missing", DriverProblem::kMissing, "", "C:\\W\\IN_Orvela.ini",
       std::string("The driver program was not found:\n") + program +
           "\nSet MDXDRVPath in C:\\W\\IN_Orvela.ini to the driver program (mdxdrv.exe)."},
      {"refused, with the system's reason", DriverProblem::kRefused, "Bad EXE format.",
       "C:\\W\\IN_Orvela.ini",
       std::string("The driver program could not be started:\n") + program +
           "\nBad EXE format.\nCheck MDXDRVPath in C:\\W\\IN_Orvela.ini."},
      {"never ready, no INI path known", DriverProblem::kNoArea, nullptr, "",
       std::string("The driver program was started but did not get ready within 10 seconds:\n") +
           program + "\nCheck MDXDRVPath in the module's INI file."},
  };
  for (const ProblemCase& c : cases) {
    char text[1024];
    DriverProblemText(text, sizeof text, c.problem, program, c.reason, c.iniPath);
    EXPECT_EQ(c.expected, text) << c.what;
  }
}

TEST(DriverProblemText, IsCutToItsBufferAndTerminated) {
  char text[24];
  std::memset(text, 'X', sizeof text);
  DriverProblemText(text, 16, DriverProblem::kMissing, "C:\\mdxdrv.exe", "", "");
  EXPECT_EQ(15u, std::strlen(text));
  EXPECT_EQ('X', text[16]) << "nothing written past the size given";
  DriverProblemText(text, 0, DriverProblem::kMissing, "x", "", "");  // writes nothing
  EXPECT_EQ('X', text[16]);
}

}  // namespace
}  // namespace orvela
