// The driver's hidden main window, which the module's information box clicks.
#pragma once

namespace orvela::standin {

// A hidden top-level window of the driver's class; every WM_LBUTTONDOWN it gets is
// logged as "click" with its two parameters.
bool CreateDriverWindow();
void DestroyDriverWindow();
// Dispatches every message waiting for this thread, then waits up to timeoutMs for
// more (or for nothing, when none comes).
void PumpDriverMessages(unsigned timeoutMs);

}  // namespace orvela::standin
