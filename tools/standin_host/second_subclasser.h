// Another subclasser of the host's main window, as a second plug-in or a skin would be:
// put on the window after the module's hooks (--subclasser=AFTER:UNTIL), it counts and
// logs what reaches it and passes everything on, then takes itself off again.
#pragma once

namespace orvela::standin {

// On the window thread, with every message: puts the subclasser on once AFTER
// playbacks have started, and takes it off once UNTIL have (when UNTIL is a number).
void UpdateSecondSubclasser();
// At close, while the windows still exist: with UNTIL "unload", unloads the module
// first (Quit, FreeLibrary), then takes the subclasser off and sends the main window
// one more message, which then runs through whatever the subclasser put back.
void RemoveSecondSubclasserAtClose();

}  // namespace orvela::standin
