// The library's entry point and its only export.
#include <windows.h>

#include "host/module_configuration.h"
#include "host/module_record.h"
#include "hostapi/host_link.h"
#include "settings/ini_file.h"

// The settings are read at load, so the choice of record is made before the host asks.
// Each record is linked before the host sees it: the playback thread and the window
// hooks read the main window and SetInfo that the host fills in afterwards.
extern "C" __declspec(dllexport) void* winampGetInModule2() {
  if (orvela::ModuleConfiguration.unicodeHost == 1) {
    orvela::UnicodeInputModule& record = orvela::UnicodeModuleRecord();
    orvela::LinkHostRecord(&record);
    return &record;
  }
  orvela::InputModule& record = orvela::ModuleRecord();
  orvela::LinkHostRecord(&record);
  return &record;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    orvela::LoadConfiguration(instance, &orvela::ModuleConfiguration);
  }
  return TRUE;
}
