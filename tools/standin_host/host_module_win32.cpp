/*
 * Brings the module into the host process and lets it go again, keeping the library handle, the
 * record and the mode in Host(). LoadModule fills those fields once every check has passed, and
 * UnloadModule undoes it from the same fields. The windows must exist before loading, because the
 * record is given the main window's handle before Init runs.
 */
#include <windows.h>

#include "host_module.h"
#include "host_output.h"
#include "host_state.h"
#include "unicode_mode.h"

namespace orvela::standin {
namespace {

using GetModuleRecord = InputModule* (*)();

// The host's SetInfo: the module calls it from its playback thread.
void RecordSetInfo(int bitrate, int a, int b, int c) {
  bool window = GetCurrentThreadId() == Host().windowThread;
  std::string values = std::to_string(bitrate) + "," + std::to_string(a) + "," +
                       std::to_string(b) + "," + std::to_string(c);
  PrintEvent(EventLine("setinfo").Word("values", values.c_str()).Word("thread", window ? "window" : "other"));
  // Counted after printing, so a script released by the count finds the line already out.
  CountEvent(&HostEventCounts::setinfo);
}

}  // namespace

bool LoadModule(const std::string& path, std::string* error) {
  StandinHost& host = Host();
  HMODULE library = LoadLibraryA(path.c_str());
  if (library == nullptr) {
    *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  auto get = reinterpret_cast<GetModuleRecord>(
      reinterpret_cast<void*>(GetProcAddress(library, "winampGetInModule2")));
  // A missing export and one that answers null end in the same error.
  InputModule* record = get ? get() : nullptr;
  if (record == nullptr) {
    *error = "no winampGetInModule2 record in " + path;
    FreeLibrary(library);
    return false;
  }
  // As the real host: the record's flag decides the mode. The option only makes sure
  // the module offers it.
  if (host.options.unicode && !IsUnicodeVersion(record->version)) {
    *error = path + " offers no Unicode record (version " + std::to_string(record->version) + ")";
    FreeLibrary(library);
    return false;
  }
  // Nothing in Host() has changed before this point, so the failures above free the library
  // themselves.
  host.library = library;
  host.module = record;
  host.unicode = IsUnicodeVersion(record->version);
  PrintEvent(EventLine("module")
                 .Text("path", path)
                 .Int("version", record->version)
                 .Word("mode", host.unicode ? "unicode" : "ansi")
                 .Text("description", record->description ? record->description : ""));
  record->mainWindow = HostWindow(HostWindowKind::Main);
  record->dllInstance = library;
  record->Init();
  // Replaces whatever Init left in this field.
  record->SetInfo = RecordSetInfo;
  PrintEvent(EventLine("init"));
  return true;
}

void UnloadModule() {
  StandinHost& host = Host();
  if (host.module) {
    // Quit is code inside the library, so it must run before FreeLibrary.
    host.module->Quit();
    PrintEvent(EventLine("quit"));
  }
  if (host.library) {
    FreeLibrary(static_cast<HMODULE>(host.library));
    PrintEvent(EventLine("free"));
  }
  // The record went with the library; cleared pointers also make a second call do nothing.
  host.module = nullptr;
  host.library = nullptr;
}

}  // namespace orvela::standin
