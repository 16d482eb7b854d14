// The script's own thread: it posts the host's commands to its windows, has the window
// thread carry out the rest, and waits (bounded) for events. When the script ends, or
// a wait runs out, it closes the host.
#pragma once
#include <vector>

#include "script.h"

namespace orvela::standin {

// Waits without a bound of their own get this one.
constexpr int kDefaultWaitForMs = 10000;

bool StartScript(const std::vector<ScriptStep>& steps);
// Waits for the thread (bounded) once the host is closing.
void JoinScript();

}  // namespace orvela::standin
