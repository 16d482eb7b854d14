#include "host/entries.h"
#include "host/module_configuration.h"
#include "host/module_record.h"
#include "host/unicode_entries.h"
#include "info/file_info.h"
#include "playback/playback.h"

namespace orvela {

Configuration ModuleConfiguration;

int PlayEntry(const char* path) { return Play(ModuleConfiguration, path); }

void GetFileInfoEntry(const char* path, char* title, int* lengthMs) {
  GetFileInfo(ModuleConfiguration.songLengths, path, title, lengthMs);
}

namespace {

template <typename Slot>
Slot Ignoring() {
  return reinterpret_cast<Slot>(&IgnoreHostSetting);
}

InputModule InputModuleRecord = {
    kInputModuleVersion,
    kModuleDescription,
    nullptr,
    nullptr,
    ModuleConfiguration.hostFileTypes,
    1,
    0,
    &Config,
    &About,
    &Init,
    &Quit,
    &GetFileInfoEntry,
    &InfoBox,
    &IsOurFile,
    &PlayEntry,
    &Pause,
    &UnPause,
    &IsPaused,
    &Stop,
    &GetLength,
    &GetOutputTime,
    &SetOutputTime,
    Ignoring<void (*)(int)>(),
    Ignoring<void (*)(int)>(),
    {},
    Ignoring<void (*)(int, char*, int)>(),
    nullptr,
    nullptr,
};

// The second fixed record: the host picks the mode by its version field alone.
UnicodeInputModule UnicodeInputModuleRecord = {
    kUnicodeInputModuleVersion,
    kModuleDescription,
    nullptr,
    nullptr,
    ModuleConfiguration.hostFileTypes,
    1,
    0,
    &Config,
    &About,
    &Init,
    &QuitUnicode,
    &GetFileInfoUnicode,
    &InfoBoxUnicode,
    &IsOurFileUnicode,
    &PlayUnicode,
    &Pause,
    &UnPause,
    &IsPaused,
    &Stop,
    &GetLength,
    &GetOutputTime,
    &SetOutputTime,
    Ignoring<void (*)(int)>(),
    Ignoring<void (*)(int)>(),
    {},
    Ignoring<void (*)(int, char*, int)>(),
    nullptr,
    nullptr,
};

}  // namespace

InputModule& ModuleRecord() { return InputModuleRecord; }
UnicodeInputModule& UnicodeModuleRecord() { return UnicodeInputModuleRecord; }

}  // namespace orvela
