// Message boxes the module shows (owned by the host's main window, on any of the
// host's threads): each is printed as a line of the host's own and closed with its OK
// button, so that a run never waits for a user and tests can read what was said.
#pragma once

namespace orvela::standin {

void StartMessageBoxWatch();
void StopMessageBoxWatch();

}  // namespace orvela::standin
