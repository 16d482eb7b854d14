/*
 * Turns the argument list into a HostOptions in one pass. Value splits off what follows the equals
 * sign, and Number and Subclasser check and convert it. The first argument that is not an option
 * becomes the module path and later ones the playlist; options may stand between them until a bare
 * "--". The first bad argument ends the parse, and fields set before it keep their new values.
 */
#include "options.h"

#include <cstdlib>

namespace orvela::standin {
namespace {

bool Number(const std::string& text, int32_t* out) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // Text after the digits, as in "20ms", fails, and *out is then left untouched.
  if (text.empty() || end == nullptr || *end != '\0' || value < 0) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

// AFTER:UNTIL, UNTIL a later count or "unload".
bool Subclasser(const std::string& text, HostOptions* options) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  int32_t after = 0;
  int32_t until = 0;
  if (!Number(text.substr(0, colon), &after) || after == 0) return false;
  std::string rest = text.substr(colon + 1);
  // "unload" leaves until at 0, which no number can produce, as it must exceed an AFTER of at
  // least 1. "3:5" passes and "3:3" fails.
  if (rest != "unload" && (!Number(rest, &until) || until <= after)) return false;
  options->subclasserAfter = after;
  options->subclasserUntil = until;
  return true;
}

// Matches the name together with its equals sign, so "--sample" alone is no match, while
// "--sample=" matches with an empty value that Number then refuses.
bool Value(const std::string& argument, const char* name, std::string* value) {
  std::string prefix = std::string("--") + name + "=";
  if (argument.compare(0, prefix.size(), prefix) != 0) return false;
  *value = argument.substr(prefix.size());
  return true;
}

}  // namespace

bool ParseHostArguments(const std::vector<std::string>& arguments, HostOptions* options,
                        std::string* error) {
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    std::string value;
    if (!optionsEnded && argument.compare(0, 2, "--") == 0) {
      if (argument == "--") {
        optionsEnded = true;
      } else if (argument == "--human") {
        options->human = true;
      } else if (argument == "--unicode") {
        options->unicode = true;
      } else if (argument == "--no-autoplay") {
        options->autoplay = false;
      } else if (Value(argument, "script", &value)) {
        options->script = value;
      } else if (Value(argument, "dir", &value) && !value.empty()) {
        // An empty folder name fails this condition and falls through to the error branch.
        options->folders.push_back(value);
      } else if (Value(argument, "terminal-locale", &value)) {
        options->terminalLocale = value;
      } else if (Value(argument, "sample", &value) && Number(value, &options->sampleMs)) {
      } else if (Value(argument, "subclasser", &value) && Subclasser(value, options)) {
      } else if (Value(argument, "timeout", &value) && Number(value, &options->timeoutMs) &&
                 options->timeoutMs > 0) {
      } else {
        *error = "unknown or malformed option " + argument;
        return false;
      }
      continue;
    }
    if (options->modulePath.empty()) {
      options->modulePath = argument;
    } else {
      options->playlist.push_back(argument);
    }
  }
  if (options->modulePath.empty()) {
    *error = "no module given";
    return false;
  }
  return true;
}

}  // namespace orvela::standin
