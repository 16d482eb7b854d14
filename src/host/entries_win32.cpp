// The record's small entries: the INI file in the shell, the about box, the click on
// the driver's window, the file claim and the setting the host may change in vain.
#include <windows.h>

#include "driver/protocol.h"
#include "host/config.h"
#include "host/entries.h"
#include "host/module_configuration.h"
#include "hostapi/input_module.h"

namespace orvela {

namespace {
constexpr const char* kCredits =
    "MDX, MDC, GYM, NSF and SPC playback through the MDXDRV driver program.\n\n"
    "Driver: MDXDRV and its authors.\n"
    "Input module: Orvelaamp, the IN_Orvela developers.";
}  // namespace

// The module has no dialog: the INI file is edited with whatever the shell opens it
// with, and takes effect at the next load.
void Config(void* parent) {
  OpenSettingsFile(parent, ModuleConfiguration.iniPath, kSystemConfigCalls);
}

void About(void* parent) {
  MessageBoxA(static_cast<HWND>(parent), kCredits, kModuleDescription, MB_OK);
}

// The driver shows its own information when its main window is clicked; a driver that
// is not running is left alone.
int InfoBox(const char*, void*) {
  HWND driverWindow = FindWindowA(driver::kWindowClass, nullptr);
  if (driverWindow) PostMessageA(driverWindow, WM_LBUTTONDOWN, 0, 0);
  return 0;
}

int IsOurFile(const char*) { return 0; }

extern "C" void IgnoreHostSetting() {}

}  // namespace orvela
