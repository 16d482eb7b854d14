/*
 * Turns --name=value tokens into fields of DriverOptions. ApplyDriverOptionList cuts a text into
 * tokens for ApplyDriverOption, which strips the quotes, matches the name and hands the parts of a
 * fault value to ApplyFault. Numbers pass ParseInt and a range check before they are stored, so a
 * refused value leaves its field as it was. A later token overwrites the same setting, so the
 * order in which a caller applies its sources decides which one wins.
 */
#include "options.h"

#include <cstdlib>

namespace orvela::standin {
namespace {

// The whole text must be a decimal number: "12x" fails because strtol stops at the x, and out is
// then left alone. With the 32-bit long of Windows a number too large is clamped, so 3000000000
// gives 2147483647.
bool ParseInt(const std::string& text, int32_t* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (end == nullptr || *end != '\0') return false;
  *out = static_cast<int32_t>(value);
  return true;
}

// "delay:250" gives 250; "holdlock" alone gives fallback.
bool FaultArgument(const std::string& fault, const char* name, int32_t fallback, int32_t* out) {
  std::string prefix = name;
  if (fault == prefix) {
    *out = fallback;
    return true;
  }
  // With the colon in the prefix, a longer word that merely starts with name does not match.
  prefix += ':';
  if (fault.compare(0, prefix.size(), prefix) != 0) return false;
  return ParseInt(fault.substr(prefix.size()), out);
}

bool ApplyFault(DriverFaults* faults, const std::string& fault) {
  int32_t value = 0;
  if (fault == "noreply") return faults->noReply = true;
  if (fault == "reset") return faults->reset = true;
  if (fault == "slotsfull") return faults->slotsFull = true;
  if (fault == "badecho") return faults->badEcho = true;
  if (fault == "shortcount") return faults->shortCount = true;
  if (fault == "badstatus") return faults->badStatus = true;
  if (fault == "exitpending") return faults->exitPending = true;
  if (FaultArgument(fault, "holdlock", -1, &value)) {
    faults->holdLock = true;
    faults->holdLockMs = value;
    return true;
  }
  // The fallback of -1 fails the range check, so a bare "delay" is refused, whereas holdlock above
  // keeps -1 as a valid value.
  if (FaultArgument(fault, "delay", -1, &value) && value >= 0) {
    faults->delayMs = value;
    return true;
  }
  if (FaultArgument(fault, "slowexit", -1, &value) && value >= 0) {
    faults->slowExitMs = value;
    return true;
  }
  if (FaultArgument(fault, "lingerexit", -1, &value) && value >= 0) {
    faults->lingerExitMs = value;
    return true;
  }
  if (FaultArgument(fault, "noarea", -1, &value) && value >= 0) {
    faults->noAreaMs = value;
    return true;
  }
  // late:CODE:MS
  if (fault.compare(0, 5, "late:") == 0) {
    // For "late:3:500" the second colon is at 6, so the code is 3 and the time 500.
    size_t colon = fault.find(':', 5);
    int32_t code = 0;
    int32_t ms = 0;
    if (colon == std::string::npos || !ParseInt(fault.substr(5, colon - 5), &code) ||
        !ParseInt(fault.substr(colon + 1), &ms) || code == 0 || ms < 0) {
      return false;
    }
    faults->lateCode = code;
    faults->lateMs = ms;
    return true;
  }
  return false;
}

}  // namespace

std::string Unquote(const std::string& value) {
  // The size check keeps a lone quote from counting as both ends.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool ApplyDriverOption(DriverOptions* options, const std::string& token) {
  if (token.compare(0, 2, "--") != 0) return false;
  // The first equals sign splits the token; later ones stay in the value.
  size_t equals = token.find('=');
  if (equals == std::string::npos) return false;
  std::string name = token.substr(2, equals - 2);
  std::string value = Unquote(token.substr(equals + 1));
  int32_t number = 0;
  if (name == "log") {
    options->logPath = value;
    return true;
  }
  if (name == "duration" && ParseInt(value, &number) && number >= 0) {
    options->durationMs = number;
    return true;
  }
  if (name == "answer" && ParseInt(value, &number)) {
    options->answer = number;
    return true;
  }
  if (name == "area-size" && ParseInt(value, &number) && number > 0) {
    options->areaSize = static_cast<uint32_t>(number) < kSmallestArea ? kSmallestArea
                                                                      : static_cast<uint32_t>(number);
    return true;
  }
  if (name == "mark-unwritten" && ParseInt(value, &number)) {
    options->markUnwritten = number != 0;
    return true;
  }
  if (name == "lifetime" && ParseInt(value, &number) && number > 0) {
    options->lifetimeMs = number;
    return true;
  }
  if (name == "fault") {
    bool all = true;
    size_t start = 0;
    // Faults add up, and a refused one does not stop those after it. In "reset,delay:250" (15
    // characters) start goes 0, 6, 16, which ends the loop.
    while (start <= value.size()) {
      size_t comma = value.find(',', start);
      if (comma == std::string::npos) comma = value.size();
      std::string fault = value.substr(start, comma - start);
      if (!fault.empty() && !ApplyFault(&options->faults, fault)) all = false;
      start = comma + 1;
    }
    return all;
  }
  return false;
}

void ApplyDriverOptionList(DriverOptions* options, const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    bool quoted = false;
    // Blanks inside quotes do not end a token; the quotes stay in it for Unquote to strip.
    while (i < text.size() && (quoted || (text[i] != ' ' && text[i] != '\t'))) {
      if (text[i] == '"') quoted = !quoted;
      ++i;
    }
    if (i > start) ApplyDriverOption(options, text.substr(start, i - start));
  }
}

}  // namespace orvela::standin
