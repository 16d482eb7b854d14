// Host scripts: steps separated by ';', each a verb and blank-separated arguments,
// e.g. "wait 500; pause; wait 200; unpause; seek 1000; next; waitfor end 5000; stop".
#pragma once
#include <string>
#include <vector>

namespace orvela::standin {

struct ScriptStep {
  std::string verb;
  std::vector<std::string> arguments;
  std::string text;  // the step as written, trimmed
};

// Steps in order; empty steps are skipped. false (with the offending step in error)
// when a verb is unknown or its arguments do not fit it.
bool ParseScript(const std::string& script, std::vector<ScriptStep>* steps, std::string* error);

// Windows a step may name: the host's main window, its equaliser, its playlist.
enum class HostWindowKind { Main, Equaliser, Playlist };
bool WindowKindOf(const std::string& name, HostWindowKind* kind);

// Decimal or 0x-prefixed numbers, negative allowed.
bool ScriptNumber(const std::string& text, long long* value);

}  // namespace orvela::standin
