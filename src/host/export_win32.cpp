// The library's entry point and its only export.
#include <windows.h>

#include "host/module_configuration.h"
#include "host/module_record.h"
#include "hostapi/host_link.h"
#include "settings/ini_file.h"

extern "C" __declspec(dllexport) orvela::InputModule* winampGetInModule2() {
  orvela::InputModule& record = orvela::ModuleRecord();
  // Linked before the host sees it: the playback thread and the window hooks read the
  // main window and SetInfo that the host fills in afterwards.
  orvela::LinkHostRecord(&record);
  return &record;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    orvela::LoadConfiguration(instance, &orvela::ModuleConfiguration);
  }
  return TRUE;
}
