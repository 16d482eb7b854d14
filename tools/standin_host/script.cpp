/*
 * Parses a script into steps and refuses a malformed one before any step is handed back as good.
 * ParseScript cuts the text at semicolons, splits each piece into words, looks the verb up in
 * kVerbs for its argument count, and then has ArgumentsFit check what the arguments say. Steps
 * keep their arguments as text; ScriptNumber and WindowKindOf do the converting and can be called
 * from outside too.
 */
#include "script.h"

#include <cstdlib>

namespace orvela::standin {
namespace {

// Both bounds are inclusive, and the verb itself is not counted.
struct VerbShape {
  const char* verb;
  int minArguments;
  int maxArguments;
};

// The verbs and how many arguments each takes (README.md describes them).
constexpr VerbShape kVerbs[] = {
    {"wait", 1, 1},     {"play", 0, 1},     {"next", 0, 1},    {"prev", 0, 1},
    {"stop", 0, 1},     {"command", 1, 2},  {"pause", 0, 0},   {"unpause", 0, 0},
    {"seek", 1, 1},     {"select", 1, 1},   {"dblclick", 0, 0}, {"query", 0, 0},
    {"position", 0, 0}, {"waitfor", 1, 3},  {"post", 4, 4},    {"send", 4, 4},
    {"copydata", 2, 3}, {"infobox", 0, 0},  {"volume", 1, 1},  {"pan", 1, 1},
    {"close", 0, 0},
};

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// There is no quoting: a blank always ends a word, so no argument can contain one.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Tests only whether the text converts and drops the value. A missing argument passes, because the
// count was already checked against kVerbs.
bool NumbersAt(const ScriptStep& step, std::initializer_list<size_t> positions) {
  long long value = 0;
  for (size_t position : positions) {
    if (position < step.arguments.size() && !ScriptNumber(step.arguments[position], &value)) {
      return false;
    }
  }
  return true;
}

bool WindowAt(const ScriptStep& step, size_t position) {
  HostWindowKind kind;
  return position >= step.arguments.size() || WindowKindOf(step.arguments[position], &kind);
}

// Must run after the count check: "waitfor" reads arguments[0] without testing that it exists.
bool ArgumentsFit(const ScriptStep& step) {
  const std::string& v = step.verb;
  if (v == "wait" || v == "seek" || v == "select" || v == "volume" || v == "pan") {
    return NumbersAt(step, {0});
  }
  if (v == "play" || v == "next" || v == "prev" || v == "stop") return WindowAt(step, 0);
  if (v == "command") return NumbersAt(step, {0}) && WindowAt(step, 1);
  if (v == "post" || v == "send") return WindowAt(step, 0) && NumbersAt(step, {1, 2, 3});
  // The optional third argument is accepted as any text.
  if (v == "copydata") return WindowAt(step, 0) && NumbersAt(step, {1});
  if (v == "waitfor") {
    const std::string& what = step.arguments[0];
    if (what == "position" || what == "paused") {
      // These two need a number after the name and may take a second one; the events below take at
      // most one.
      return step.arguments.size() >= 2 && NumbersAt(step, {1, 2});
    }
    bool known = what == "end" || what == "1026" || what == "start" || what == "done" ||
                 what == "setinfo" || what == "messagebox";
    return known && step.arguments.size() <= 2 && NumbersAt(step, {1});
  }
  // The verbs that get here take no arguments, so the count check has already settled them.
  return true;
}

}  // namespace

bool ScriptNumber(const std::string& text, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // "0x1F" gives 31 and "010" gives 10, as a leading zero doesn't mean octal. A bare "0x" is too
  // short to count as hexadecimal and fails at the "x".
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  *value = hex ? std::strtoll(text.c_str() + 2, &end, 16) : std::strtoll(text.c_str(), &end, 10);
  return end != nullptr && *end == '\0';
}

bool WindowKindOf(const std::string& name, HostWindowKind* kind) {
  if (name == "main") {
    *kind = HostWindowKind::Main;
  } else if (name == "eq") {
    *kind = HostWindowKind::Equaliser;
  } else if (name == "pe") {
    *kind = HostWindowKind::Playlist;
  } else {
    return false;
  }
  return true;
}

bool ParseScript(const std::string& script, std::vector<ScriptStep>* steps, std::string* error) {
  steps->clear();
  size_t start = 0;
  // The loop ends because start moves one past the end after the last piece. With "play;" the
  // second pass starts at 5, the size, finds an empty piece and skips it; an empty script gives no
  // steps and succeeds.
  while (start <= script.size()) {
    size_t end = script.find(';', start);
    if (end == std::string::npos) end = script.size();
    std::string text = Trim(script.substr(start, end - start));
    start = end + 1;
    if (text.empty()) continue;
    std::vector<std::string> words = Words(text);
    ScriptStep step;
    // Trimmed, non-empty text starts with a non-blank character, so there is at least one word.
    step.verb = words[0];
    step.arguments.assign(words.begin() + 1, words.end());
    step.text = text;
    const VerbShape* shape = nullptr;
    for (const VerbShape& candidate : kVerbs) {
      if (step.verb == candidate.verb) shape = &candidate;
    }
    int count = static_cast<int>(step.arguments.size());
    // The order matters: shape is tested for null before its bounds are read, and the bounds
    // before ArgumentsFit relies on them.
    if (shape == nullptr || count < shape->minArguments || count > shape->maxArguments ||
        !ArgumentsFit(step)) {
      *error = text;
      return false;
    }
    steps->push_back(step);
  }
  return true;
}

}  // namespace orvela::standin
