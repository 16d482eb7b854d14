// The stand-in host's command line: standin_host [options] MODULE.dll [FILE ...]
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvela::standin {

struct HostOptions {
  std::string modulePath;
  std::vector<std::string> playlist;
  std::string script;        // --script=...; empty: play the playlist through
  bool human = false;        // --human: title, length and a live progress bar
  bool autoplay = true;      // --no-autoplay: wait for the script's "play"
  int32_t sampleMs = 0;      // --sample=MS: a position line every MS while playing
  int32_t timeoutMs = 120000;  // --timeout=MS: the whole run's bound
  // --subclasser=AFTER:UNTIL: a second subclasser on the main window once AFTER
  // playbacks have started, taken off once UNTIL have, or at close after the module
  // was unloaded when UNTIL is "unload" (0 here). AFTER 0: none.
  int32_t subclasserAfter = 0;
  int32_t subclasserUntil = 0;
  std::vector<std::string> folders;  // --dir=PATH: added after the files, in name order
  std::string terminalLocale;        // --terminal-locale=NAME: the user's LC_CTYPE
  bool unicode = false;              // --unicode: the module must offer the Unicode record
};

// false (with a reason) for an unknown option or a missing module path.
bool ParseHostArguments(const std::vector<std::string>& arguments, HostOptions* options,
                        std::string* error);

}  // namespace orvela::standin
