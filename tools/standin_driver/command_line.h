// Takes a driver command line apart the way the module builds it:
//   program [fixed options] [ /U dir] [ type options] [ /Y34 n] "path"
// plus any --name=value tokens of the stand-in itself.
#pragma once
#include <string>
#include <vector>

namespace orvela::standin {

struct DriverCommandLine {
  std::string program;
  std::string options;          // every other token, joined by single blanks
  std::string pdxDirectory;     // the text after " /U ", up to the directory's last separator
  int songIndex = -1;           // the number after " /Y34 "; -1 when absent
  bool hasSong = false;
  std::string songPath;         // the quoted path that ends the line
  std::vector<std::string> standinTokens;  // --name=value
};

DriverCommandLine SplitDriverCommandLine(const std::string& line);

}  // namespace orvela::standin
