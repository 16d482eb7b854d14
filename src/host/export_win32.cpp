// The library's entry point and its only export.
#include <windows.h>

#include "host/entries.h"
#include "host/input_module.h"

extern "C" __declspec(dllexport) orvela::InputModule* winampGetInModule2() {
  return &orvela::ModuleRecord();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) orvela::LoadConfiguration(instance);
  return TRUE;
}
